#ifndef MORDIVAL_ENGINE_GPGKEYMANAGER_H
#define MORDIVAL_ENGINE_GPGKEYMANAGER_H

// Puts the public key that signs a product repository where the system's
// package tool finds it, so that the tool accepts the repository's packages:
// on Debian-like systems a keyring file of the product's own that only the
// product's source lines name, on Red Hat-like ones rpm's database.
// The configurators make one key manager per configuration, feed it every key
// of the run's product repositories and drop it.

#include <string>

class GpgKeyManager {
public:
    virtual ~GpgKeyManager();
    // Imports one armoured public key as the build description carries it.
    // A key the tool refuses is an `error` naming the tool's answer.
    virtual void importKey(const std::string& key) = 0;

    // The key manager of this system's package tool (owned by the caller):
    // APT on Debian-like systems, rpm on Red Hat-like ones; any other
    // system is an `error` (1,1,1,3).
    static GpgKeyManager* create();
};

// Writes each key, converted from its armour by gpg, as a keyring file of its
// own under /etc/apt/keyrings (0644, written atomically). APT trusts it only
// for the source lines that name it with "signed-by", never for the system's
// other sources. The file stays after the run, as an imported key did.
class AptGpgKeyManager : public GpgKeyManager {
public:
    void importKey(const std::string& key) override;
    // The keyring file that importKey writes for this key.
    static std::string keyringPath(const std::string& key);
};

class YumGpgKeyManager : public GpgKeyManager {
public:
    void importKey(const std::string& key) override;

private:
    // Erases the maker's former signing keys from the RPM database first, so
    // that packages signed with them are no longer trusted.
    void removeInstalledQuarnKeys();
};

// Removes the file when it goes out of scope; a failed removal is ignored.
class ScopedTempFile {
public:
    explicit ScopedTempFile(const std::string& path) : path(path) {}
    virtual ~ScopedTempFile();
    ScopedTempFile(const ScopedTempFile&) = delete;
    ScopedTempFile& operator=(const ScopedTempFile&) = delete;

    std::string path;
};

// The armoured key with its line structure back: the build description's
// reader condenses white space, so a key can arrive as one line of words.
// A text that still has its lines is returned unchanged.
std::string restoreArmourLines(const std::string& key);

#endif
