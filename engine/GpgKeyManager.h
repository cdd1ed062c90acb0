#ifndef MORDIVAL_ENGINE_GPGKEYMANAGER_H
#define MORDIVAL_ENGINE_GPGKEYMANAGER_H

// Puts the public key that signs a product repository into the keyring of the
// system's package tool, so that the tool accepts the repository's packages.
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
    // apt-key on Debian-like systems, rpm on Red Hat-like ones; any other
    // system is an `error` (1,1,1,3).
    static GpgKeyManager* create();
};

class AptGpgKeyManager : public GpgKeyManager {
public:
    void importKey(const std::string& key) override;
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
