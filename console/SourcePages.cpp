/*
 * Lets the user view and change the package source, the download directory and the proxy, on two
 * pages with the same loop of draw, read an action, act. The changes go straight into the page
 * object's own fields (source, targetDir, proxy), and the next draw() shows them. Leaving with
 * NEXT makes no further check, so the change methods are where input is tested.
 */
#include "console/SourcePages.h"

#include <iostream>

#include "common/Messages.h"
#include "driver/Options.h"

// User and password count too: the same server with another login is a different proxy.
bool operator==(const Downloader::Proxy& a, const Downloader::Proxy& b) {
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password;
}

namespace {

// Returns a message key, not the text itself. The default address is tested first, so it gets its
// own label whatever kind of address it is.
const char* sourceKind(const SourceUrl& source) {
    if (source.str() == Options::defaultSourceUrl) return "source_from_quarn";
    if (isLocalPath(source)) return "source_from_local";
    return "source_from_network";
}

}  // namespace

void TextDlgSource::draw() {
    drawHeader(Messages::get("source_page_hdr"));
    const std::string& kind = Messages::get(sourceKind(source));
    std::cout << Messages::get("source_page_body") << "\n\n"
              << Messages::get("wizard_current_settings") << "\n"
              << Messages::get("source_product_source") << kind << "\n"
              << Messages::get("source_system_source") << kind << "\n";
    if (!isLocalPath(source)) std::cout << Messages::get("source_target_dir") << targetDir << "\n";
    std::cout << "\n" << Messages::get("source_page_bottom");
}

int TextDlgSource::run() {
    for (;;) {
        draw();
        const Action action = readAction('N');
        switch (action.isNumber ? 0 : action.letter) {
        case 'N': return NEXT;
        case 'P': return PREVIOUS;
        case 'Q': return QUIT;
        case 'S': changeSource(); break;
        case 'T': changeTargetDir(); break;
        default: showMessage(Messages::get("wizard_listed_only"));
        }
    }
}

void TextDlgSource::changeSource() {
    std::cout << "\n" << Messages::get("source_select_source");
    for (;;) {
        const Action action = readAction('N');
        // A letter becomes choice 0, which is not on the list. Enter alone reads as 'N' and so
        // asks again too, rather than leaving the page.
        const int choice = action.isNumber ? action.number : 0;
        if (choice == 1) {
            // A typed path must exist, but Enter alone takes the present target directory without
            // that test.
            source = SourceUrl(readFile(Messages::get("source_enter_path"), targetDir, true));
            return;
        }
        if (choice == 2) {
            source = SourceUrl(Options::defaultSourceUrl);
            return;
        }
        if (choice == 3) {
            const std::string url = readString(Messages::get("source_enter_url"), std::string());
            source = SourceUrl(url.empty() ? std::string(Options::defaultSourceUrl) : url);
            return;
        }
        std::cout << Messages::get("wizard_listed_only") << "\n";
    }
}

void TextDlgSource::changeTargetDir() { targetDir = readFile(Messages::get("source_enter_target"), targetDir, false); }

void TextDlgProxy::draw() {
    drawHeader(Messages::get("proxy_page_hdr"));
    std::cout << Messages::get("proxy_page_body") << "\n\n" << Messages::get("wizard_current_settings") << "\n";
    if (!proxy.host.empty()) {
        std::cout << Messages::get("proxy_proxy_host") << proxy.host << ":" << proxy.port << "\n";
        if (!proxy.user.empty())
            std::cout << Messages::get("proxy_auth") << proxy.user << "\n";
        else
            std::cout << Messages::get("proxy_no_auth") << "\n";
    } else {
        std::cout << Messages::get("proxy_no_proxy") << "\n";
    }
    std::cout << "\n" << Messages::get("proxy_page_bottom");
}

int TextDlgProxy::run() {
    for (;;) {
        draw();
        const Action action = readAction('N');
        switch (action.isNumber ? 0 : action.letter) {
        case 'N': return NEXT;
        case 'P': return PREVIOUS;
        case 'Q': return QUIT;
        case 'S': changeServer(); break;
        case 'A': changeAuthentication(); break;
        default: showMessage(Messages::get("wizard_listed_only"));
        }
    }
}

void TextDlgProxy::changeServer() {
    const std::string host = readHostName(Messages::get("proxy_enter_host"), std::string());
    if (host.empty()) {
        // An empty host is what marks "no proxy" for draw(). Port, user and password keep their
        // values.
        proxy.host.clear();
        return;
    }
    // A port outside 1..65535 would only fail every download later.
    for (;;) {
        const std::int32_t port = readNumber(Messages::get("proxy_enter_port"), 3128);
        if (port >= 1 && port <= 65535) {
            // Host and port are stored together, and only once the port is accepted, so the old
            // proxy stays whole while the question repeats. Enter gives 3128; 70000 is asked
            // again.
            proxy.host = host;
            proxy.port = port;
            return;
        }
        std::cout << "The port must be a number from 1 to 65535." << std::endl;
    }
}

void TextDlgProxy::changeAuthentication() {
    proxy.user = readString(Messages::get("proxy_enter_username"), proxy.user);
    // The empty default makes readPassword() insist on a password that is typed twice. The old one
    // is never offered, even when Enter kept the user name.
    if (!proxy.user.empty()) proxy.password = readPassword(Messages::get("proxy_enter_password"), std::string());
}
