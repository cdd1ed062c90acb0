"""The web back end driven through its socket as the front end drives it, inside
the sandbox. Each group starts `zorvandel_installer --web-interface` on the
demo source and walks one road; see web_backend_test.sh (the group branches,
on the variety source: wizard_branches_test.sh).

usage: web_backend_walk.py GROUP INSTALLER SOURCE
"""

import os
import re
import subprocess
import sys
import time

import webui_client as c

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def start(installer, source, *extra, environment=None):
    out = open("/tmp/installer.out", "w")
    process = subprocess.Popen(
        [installer, "--web-interface", "--without-ssl", "--disable-browser", "--source", source] + list(extra),
        stdout=out, stderr=subprocess.STDOUT, env=environment)
    c.wait_ready()
    return process


def stop(process):
    root = c.command("exit")
    check(root.get("status") == "ok", "exit answered ok")
    try:
        code = process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        code = None
    check(code == 0, "exit status %s" % code)
    check(not os.path.exists(c.SOCKET_PATH), "the socket file is gone after exit")


def components_of(root):
    return {e.get("id"): e for e in root.iter("component")}


def settings_body(values):
    return "<products><product id=\"quarn\"><settings>%s</settings></product></products>" % "".join(
        '<setting id="%s" value="%s" />' % item for item in values.items())


def walk(installer, source):
    # With --debug every request is in the log (masked).
    process = start(installer, source, "--debug")
    root = c.command("get_current_page")
    check(root.find("page").get("id") == "releases", "the wizard starts on the releases page")

    root, text = c.exchange(c.request("get_releases_list", {"session_id": "sess-4f1c2a9be0d7"}))
    release = root.find("products/product/releases/release")
    check(release is not None and release.get("id") == "QUARN_12_0_18", "release list: " + text[:300])
    types = [t.get("name") for t in root.iter("type")]
    check(types[-2:] == ["Full", "Custom"], "installation types %s" % types)
    check("[LOCALE]" not in text, "the details address is expanded")

    root = c.command("component_selection", body="<products/>")
    check(root.get("status") == "bad_page" and root.find("page").get("id") == "releases",
          "a component selection on the releases page is a bad page")

    root = c.command("product_selection", body=(
        '<products customer_feedback_enabled="false"><product id="quarn" release_id="QUARN_12_0_18" '
        'installation_type="Custom" customize="yes" /></products>'))
    check(root.get("status") in ("ok", "warning"), "product_selection: %s" % root.attrib)
    check(os.path.exists("/var/zorvandel/feedback-disabled"), "the feedback refusal is recorded")
    check(c.command("get_current_page").find("page").get("id") == "components", "on the components page")

    root = c.command("get_components_list")
    listed = components_of(root)
    check("base" in listed and "web" in listed, "component list: %s" % sorted(listed))

    # "stats" needs "web": the first answer tells so and changes nothing,
    # the same selection sent again confirms it.
    body = "<products><product id=\"quarn\"><components>%s</components></product></products>" % "".join(
        '<component id="%s" state="install" />' % name for name in ["base", "stats", "mail-lite"])
    root, text = c.exchange(c.request("component_selection", body=body))
    added = root.find("dependencies_info/component")
    check(root.get("status") == "warning" and added is not None and added.get("id") == "web" and
          added.get("type") == "install", "the dependencies are shown: %s" % text[-400:])
    check(c.command("get_current_page").find("page").get("id") == "components", "still on the components page")
    root = c.command("component_selection", body=body)
    check(root.get("status") in ("ok", "warning") and root.find("dependencies_info") is None,
          "the same selection confirms it: %s" % root.attrib)
    page = c.command("get_current_page").find("page").get("id")
    check(page == "params", "after the selection the settings page is current, not %s" % page)

    root, text = c.exchange(c.request("get_components_settings"))
    settings = {s.get("id"): s for s in root.iter("setting")}
    check(settings.get("admin_password") is not None and settings["admin_password"].get("type") == "password",
          "the password setting is sent")
    check(settings.get("install_id") is not None and
          settings["install_id"].get("type") == "__type_hidden__tei9Rae9__", "the hidden setting is sent")

    firewall = settings.get("enable_firewall")
    check(firewall is not None and firewall.get("type") == "boolean" and
          firewall.find("settings/setting[@id='ssh_port']") is not None,
          "the boolean's branch holds its sub-setting: %s" % text[:200])
    check(root.find("products/product[@id='quarn']/components/component[@id='base']/settings") is not None,
          "the settings of one component stand under it")

    password = "Secret-Pass-4711"
    values = {"admin_login": "admin", "admin_password": password, "panel_port": "84x3"}
    root, text = c.exchange(c.request("set_component_params", body=settings_body(values)))
    check(root.get("status") == "bad_values", "a refused value answers bad_values: %s" % root.attrib)
    port = [s for s in root.iter("setting") if s.get("id") == "panel_port"][0]
    check(port.get("value") == "84x3" and port.find("error") is not None, "the refused value comes back")
    check(password not in text, "the password never travels back")
    secret_setting = [s for s in root.iter("setting") if s.get("id") == "admin_password"][0]
    check(secret_setting.get("value") == "********", "a stored password is shown masked")

    # The mask sent back keeps the stored password.
    values = {"admin_login": "admin", "admin_password": "********", "panel_port": "8443"}
    root = c.command("set_component_params", body=settings_body(values))
    check(root.get("status") in ("ok", "warning"), "set_component_params: %s" % root.attrib)
    check(c.command("get_current_page").find("page").get("id") == "installation", "the installation started")

    root = c.command("exit")
    check(root.get("status") == "error" and root.get("error_class") == "user" and
          root.get("error_message") == "Unable to exit now. Background job is active", "exit during the job")
    root = c.command("get_components_list")
    check(root.get("status") == "bad_page", "the tree is not read during the job: %s" % root.attrib)
    check(c.command("clear").get("status") == "bad_page", "clear during the job")

    deadline = time.time() + 600
    final = None
    while time.time() < deadline:
        root = c.command("get_progress_delta")
        statuses = [p.get("status") for p in root.iter("progress")]
        if statuses and all(s in ("completed", "failed") for s in statuses):
            final = statuses
            break
        time.sleep(0.5)
    check(final == ["completed"], "the installation ended completed: %s" % final)

    root, text = c.exchange(c.request("get_log", {"size": "1000000"}))
    log = root.find("log").text or ""
    check("dpkg" in log or "apt" in log, "the log tells about the package tool")
    for secret in (password, "sess-4f1c2a9be0d7", os.environ.get("WEB_SECRET", "no-secret-set")):
        check(secret not in log, "the log shows no secret (%s...)" % secret[:4])
    full = open("/var/log/quarn/install/mordival3.log", errors="replace").read()
    check(password not in full and "sess-4f1c2a9be0d7" not in full, "the log file holds no secret")

    installed = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${db:Status-Status}\\n", "quarn-core",
                                "quarn-web", "quarn-stats", "quarn-mail-lite"], capture_output=True, text=True).stdout
    check(installed.count(" installed") == 4, "dpkg-query: %s" % installed)
    exported = open("/opt/qsd/etc/installer-settings.conf").read() if os.path.exists(
        "/opt/qsd/etc/installer-settings.conf") else ""
    check('admin_login="admin"' in exported and 'panel_port="8443"' in exported and password in exported,
          "the typed settings were exported: %s" % exported[:200])

    # The final state was given: the next release list starts afresh.
    root = c.command("get_releases_list")
    check(root.get("status") in ("ok", "warning") and root.find("products") is not None,
          "release list after the installation: %s" % root.attrib)
    current = root.find("products/product/releases/release")
    check(current is not None and current.get("display_tag") == "currently installed" and
          current.get("num_of_not_installed_components") is not None, "the installed release: %s" %
          (current.attrib if current is not None else None))
    root = c.command("get_components_for_update")
    listed = components_of(root)
    check(listed.get("stats") is not None and listed["stats"].get("installed") == "true" and
          listed.get("backup") is not None and listed["backup"].get("installed") == "false",
          "components for update: %s" % {k: v.get("installed") for k, v in listed.items()})
    check(c.command("get_current_page").find("page").get("id") == "components", "on the components page")
    stop(process)


def icon_server():
    """A loopback HTTP server of one icon; its port and the paths it was asked for."""
    import http.server
    import threading
    hits = []

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            hits.append(self.path)
            body = b"\x89PNG not really"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1], hits


def add_icon(source, element, url):
    """Gives the demo source's product an icon of that kind (active_icon,
    disabled_icon) at that address."""
    catalog = os.path.join(source, "quarn/quarn.inf3")
    text = open(catalog).read()
    open(catalog, "w").write(text.replace(
        "<product_site ", '<%s src="%s"/>\n    <product_site ' % (element, url), 1))


def stalling_server():
    """A loopback server that accepts, reads the request and never answers;
    its port and the number of connections it took."""
    import socket
    import threading
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    held = []

    def serve():
        while True:
            connection, _ = listener.accept()
            held.append(connection)
            connection.recv(4096)

    threading.Thread(target=serve, daemon=True).start()
    return listener.getsockname()[1], held


def icons(installer, source):
    """An icon server that accepts and then says nothing: the back end gives
    the icon up after 10 s (the front end then draws its default icon) and
    answers the next request for it from memory at once."""
    port, held = stalling_server()
    add_icon(source, "active_icon", "http://127.0.0.1:%d/on.png" % port)
    process = start(installer, source)
    c.command("get_releases_list")
    request = c.request("get_product_icon", {"prod_id": "quarn", "enabled": "true"})
    took = []
    for _ in range(2):
        begun = time.monotonic()
        root, answer = c.exchange(request)
        took.append(time.monotonic() - begun)
        check(root.get("status") == "error", "a stalled icon is answered as an error: %s" % answer[-200:])
    # The limit is the back end's own; the upper bound only catches a wait
    # that never ends, and holds on a loaded machine.
    check(9 <= took[0] < 30, "the stalled icon was given up after %.1f s" % took[0])
    check(took[1] < 9, "the failure came from memory after %.1f s" % took[1])
    check(len(held) == 1, "the icon server was asked %d times" % len(held))
    stop(process)


def protocol(installer, source):
    # The product's disabled icon comes from a loopback server that counts.
    icon_port, icon_hits = icon_server()
    add_icon(source, "disabled_icon", "http://127.0.0.1:%d/off.png" % icon_port)
    process = start(installer, source)
    cases = [
        ("<req><command value=\"ping\"/></req>", "error", "internal",
         "XML root node in request must have named 'request'."),
        ("<request/>", "error", "user", None),
        (c.request("no_such"), "error", "internal", "Unknown command 'no_such'"),
        (c.request("another_command"), "error", "internal", "not implemented yet"),
        (c.request("set_locale"), "error", "internal",
         "Invalid 'set_locale' request: not found child element locale in element request"),
        (c.request("get_progress"), "bad_page", None, None),
        (c.request("get_log", {"size": "10"}), "bad_page", None, None),
        (c.request("cancel"), "bad_page", None, None),
        (c.request("get_pre_examine"), "error", "internal", "releases not selected yet"),
        (c.request("get_product_icon", {"prod_id": "quarn"}), "error", "user", None),
        (c.request("get_product_icon", {"prod_id": "quarn", "enabled": "true"}), "error", "internal",
         "A URL for a product icon is not defined."),
        (c.request("get_product_icon", {"prod_id": "nothing", "enabled": "no"}), "error", "internal", None),
    ]
    for _ in range(3):
        c.command("get_releases_list")
    log = open("/var/log/quarn/install/mordival3.log", errors="replace").read()
    fetched = len(re.findall(r"FileFetcher: get file .*quarn/debian12/build\.inf3", log))
    check(fetched == 1, "the offered build description was read %d times for three release lists" % fetched)
    for text, status, error_class, message in cases:
        root, answer = c.exchange(text)
        check(root.get("status") == status, "%s: status %s" % (text[-60:], answer))
        if error_class:
            check(root.get("error_class") == error_class, "%s: class %s" % (text[-60:], answer))
        if message:
            check((root.get("error_message") or "").rstrip("\n") == message, "%s: message %s" % (text[-60:], answer))

    # An icon is downloaded once a run; later requests are answered from memory.
    answers = [c.exchange(c.request("get_product_icon", {"prod_id": "quarn", "enabled": "false"})) for _ in range(3)]
    check(all(root.get("status") == "ok" for root, _ in answers) and len({text for _, text in answers}) == 1,
          "the icon's answers: %s" % [text[-120:] for _, text in answers])
    check(icon_hits == ["/off.png"], "the icon server was asked %s for three requests" % icon_hits)

    # Frames the back end refuses end their connection; it serves on.
    check(c.exchange_raw(b"999999999\n<request/>") == b"", "a frame over the cap is refused")
    check(c.exchange_raw(b"5\n<request/>") == b"", "a frame longer than announced is refused")
    check(c.command("ping").get("status") == "ok", "the back end serves after refused frames")

    # A peer of another user is not served.
    pid = os.fork()
    if pid == 0:
        os.chmod(c.SOCKET_PATH, 0o666)
        os.setuid(65534)
        try:
            os._exit(0 if c.exchange_raw(c.frame(c.request("ping").encode()), timeout=20) == b"" else 1)
        except OSError:
            os._exit(0)
    _, status = os.waitpid(pid, 0)
    check(os.WEXITSTATUS(status) == 0, "another user's peer got an answer")
    os.chmod(c.SOCKET_PATH, 0o600)

    # Preferences: the proxy password is never sent back; the mask keeps it;
    # the proxy can be switched off; the source named by the options is locked.
    prefs = ('<preferences><source type="local"><source path="%s" /><target path="/root/zorvandel" /></source>'
             '<proxy use="true" host="127.0.0.1" port="3128"><auth use="true" user="pu" password="%s" /></proxy>'
             '</preferences>')
    root = c.command("set_preferences", body=prefs % (source, "Proxy-Pass-99"))
    check(root.get("status") == "ok", "set_preferences: %s" % root.attrib)
    root, text = c.exchange(c.request("get_preferences"))
    auth = root.find("preferences/proxy/auth")
    check(auth is not None and auth.get("user") == "pu" and auth.get("password") == "********",
          "the proxy password is masked: %s" % text)
    check("Proxy-Pass-99" not in text, "the proxy password never travels back")
    root = c.command("set_preferences", body=prefs % (source, "********"))
    check(root.get("status") == "ok", "the mask is accepted")
    root, text = c.exchange(c.request("set_preferences", body=prefs % ("/srv/elsewhere/", "x")))
    check(root.get("status") == "bad_values" and "cannot be changed here" in text and "Proxy-Pass-99" not in text,
          "a locked source is refused: %s" % text[:400])
    root = c.command("set_preferences", body='<preferences><proxy use="false" /></preferences>')
    root, text = c.exchange(c.request("get_preferences"))
    check(root.find("preferences/proxy").get("use") == "false", "the proxy is switched off: %s" % text)
    root, text = c.exchange(c.request("set_preferences", body='<preferences><source type="ftp"><target path="/x" />'
                                      '</source></preferences>'))
    check(root.get("status") == "bad_values" and "Invalid source type: ftp" in text, "bad source type: %s" % text)
    check("Proxy-Pass-99" not in open("/var/log/quarn/install/mordival3.log", errors="replace").read(),
          "the proxy password is not in the log")

    # A product choice of a release that does not exist answers an error.
    root = c.command("product_selection", body='<products><product id="quarn" release_id="NOPE" /></products>')
    check(root.get("status") == "error", "unknown release: %s" % root.attrib)
    check(c.command("set_locale", body='<locale name="de_DE.UTF-8" />').get("status") == "ok", "set_locale")
    check(c.command("clear").get("status") == "ok", "clear without a job")
    stop(process)

    # A critical examination: the wizard waits on the examine page until the
    # administrator chooses to go on.
    process = start(installer, "/srv/quarn-examine/")
    c.command("get_releases_list")
    root = c.command("get_pre_examine")
    check(root.get("status") == "error" and root.get("error_message").startswith("releases not selected yet"),
          "get_pre_examine before a choice: %s" % root.attrib)
    root = c.command("product_selection", body=(
        '<products><product id="quarn" release_id="QUARN_12_0_18" installation_type="Typical" /></products>'))
    check(root.get("status") in ("ok", "warning"), "product_selection: %s" % root.attrib)
    check(c.command("get_current_page").find("page").get("id") == "examine", "on the examine page")
    root, text = c.exchange(c.request("get_pre_examine"))
    warning = root.find("examine/warnings/warning")
    check(warning is not None and warning.get("name") == "Port check" and
          "the web server port is taken" in (warning.findtext("error") or ""), "examine reply: %s" % text)
    root, text = c.exchange(c.request("set_pre_examine", body='<examine ignore="no" />'))
    check(root.get("status") == "warning" and root.find("examine/warnings/warning") is not None,
          "examine not ignored: %s" % text)
    root = c.command("set_pre_examine", body='<examine ignore="maybe" />')
    check(root.get("status") == "error" and root.get("error_class") == "user", "a bad answer: %s" % root.attrib)
    root = c.command("set_pre_examine", body='<examine ignore="yes" />')
    check(root.get("status") in ("ok", "warning"), "examine ignored: %s" % root.attrib)
    check(c.command("get_current_page").find("page").get("id") == "params", "on to the settings")
    # The build asks for more space than there is: the installation does not
    # start, and the page's next command says why.
    root = c.command("set_component_params", body=settings_body(
        {"admin_login": "admin", "admin_password": "Secret-Pass-4711"}))
    check(root.get("status") in ("ok", "warning"), "set_component_params: %s" % root.attrib)
    check(c.command("get_current_page").find("page").get("id") == "params", "no installation without space")
    root = c.command("get_components_settings")
    check(root.get("status") == "error" and "You need to free up" in (root.get("error_message") or ""),
          "the space shortage is told: %s" % root.attrib)
    check(c.command("get_progress").get("status") == "bad_page", "no job runs")
    stop(process)


def cancel(installer, source):
    # As a service-mode instance is started: its front end takes the secret,
    # nothing the back end starts may see it.
    process = start(installer, source, environment=dict(os.environ, WEB_SECRET="abcdefghijklmnopqrstuvwxyzab"))
    c.command("get_releases_list", {"session_id": "sess-cafe01"})
    root = c.command("product_selection", body=(
        '<products><product id="quarn" release_id="QUARN_12_0_18" installation_type="Minimal" /></products>'))
    check(root.get("status") in ("ok", "warning"), "product_selection: %s" % root.attrib)
    page = c.command("get_current_page").find("page").get("id")
    if page == "params":
        root = c.command("set_component_params", body=settings_body(
            {"admin_login": "admin", "admin_password": "Secret-Pass-4711"}))
        page = c.command("get_current_page").find("page").get("id")
    check(page == "installation", "the installation started (page %s)" % page)
    # Wait until the slow package's script runs.
    deadline = time.time() + 300
    while time.time() < deadline and not os.path.exists("/tmp/slow-postinst-started"):
        time.sleep(0.2)
    check(os.path.exists("/tmp/slow-postinst-started"), "the slow script ran")
    started = time.time()
    root = c.command("cancel", timeout=60)
    took = time.time() - started
    check(root.get("status") == "ok", "cancel: %s" % root.attrib)
    check(took < 21, "cancel took %.1f s" % took)
    statuses = []
    deadline = time.time() + 60
    while time.time() < deadline:
        root = c.command("get_progress_delta")
        statuses = [p.get("status") for p in root.iter("progress")]
        if statuses and all(s in ("completed", "failed") for s in statuses):
            break
        time.sleep(0.2)
    check(statuses and all(s == "failed" for s in statuses), "a cancelled job failed: %s" % statuses)
    # The final state was given; the next release list drops the run's
    # objects; at the end the package tool's configuration is undone.
    check(c.command("get_releases_list").get("status") in ("ok", "warning"), "release list after the cancel")
    stop(process)
    sources = subprocess.run("cat /etc/apt/sources.list.d/* 2>/dev/null", shell=True, capture_output=True,
                             text=True).stdout
    check("quarn-demo" not in sources, "the product's sources were removed: %s" % sources)
    import fcntl
    for name in ("/var/lib/dpkg/lock-frontend", "/var/lib/dpkg/lock"):
        with open(name, "a") as lock:
            try:
                fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                fcntl.lockf(lock, fcntl.LOCK_UN)
            except OSError:
                check(False, "%s is still locked" % name)
    environment = open("/tmp/slow-postinst-started").read()
    check("WEB_SECRET" not in environment, "a package script inherited WEB_SECRET")
    check("sess-cafe01" not in environment, "a package script inherited the browser's session")


def statuses_while_downloading(installer, source, session):
    """Starts the back end on a source whose catalog needs a newer installer
    and asks for the releases until the download has an end: the process and
    the statuses answered, the last one with its error text."""
    process = subprocess.Popen(
        [installer, "--web-interface", "--without-ssl", "--disable-browser", "--source", source],
        stdout=open("/tmp/installer.out", "w"), stderr=subprocess.STDOUT)
    seen, text = [], None
    deadline = time.time() + 120
    while time.time() < deadline:
        try:
            root = c.command("get_releases_list", {"session_id": session}, timeout=30)
        except (OSError, AssertionError):
            time.sleep(0.1)
            continue
        seen.append(root.get("status"))
        text = root.get("error_message")
        if root.get("status") != "prepare_self_upgrade":
            break
        time.sleep(0.1)
    return process, seen, text


def upgrade(installer, source):
    """The catalog needs a newer installer: every command is answered from the
    download until it is ready; then the back end answers start_self_upgrade
    and hands over to the newer installer, with the browser's session."""
    process, seen, _ = statuses_while_downloading(installer, source, "sess-77aa01")
    check(seen and seen[-1] == "start_self_upgrade", "statuses while upgrading: %s" % seen[-5:])
    check(set(seen) <= {"prepare_self_upgrade", "start_self_upgrade"}, "statuses: %s" % sorted(set(seen)))
    try:
        code = process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        code = None
    check(code == 0, "the newer installer took over (exit status %s)" % code)
    words = open("/tmp/new-installer.args").read().split("\n") if os.path.exists("/tmp/new-installer.args") else []
    check("--set-user-interaction-mode" in words and "webUI" in words and "--source" in words,
          "the newer installer's words: %s" % words)
    session = open("/tmp/new-installer.session").read().strip() if os.path.exists("/tmp/new-installer.session") else ""
    check(session == "sess-77aa01", "the session went to the newer installer: %r" % session)


def upgrade_failed(installer, source):
    """The newer installer's download fails (its digest does not match): from
    then on every command is answered with that failure, and no download is
    started again in its place."""
    process, seen, first = statuses_while_downloading(installer, source, "sess-77aa02")
    check(seen and seen[-1] == "error", "statuses while downloading: %s" % seen[-5:])
    if seen and seen[-1] == "error":
        check((first or "").startswith("Unable to obtain the latest version of Quarn Installer: "),
              "the failure's text: %r" % first)
        later = []
        for name in ("get_releases_list", "get_current_page", "get_progress", "ping") * 5:
            root = c.command(name, {"session_id": "sess-77aa02"} if name == "get_releases_list" else {}, timeout=30)
            later.append((name, root.get("status"), root.get("error_message")))
        check(all(status == "error" and text == first for _, status, text in later),
              "commands after the failed download: %s" % later)
    # Even "exit" is answered from the failed download: the run ends here.
    process.kill()
    process.wait()


def warnings_of(root):
    return [w.text or "" for w in root.findall("warning")]


def branches(installer, source):
    """The rarer answers of the pending work on the variety source
    (tests/fixtures/make-variety-source.sh). On a clean system: an
    incompatible pair of products, a caution, a product that works better
    with another version of the other, confirmed by sending the same choice
    again. Then with an earlier build of Quarn installed and a patch newer
    than the catalog's recorded: the base to upgrade is selected and
    required, and a component choice asks first whether the old patches may
    be installed again, and a component whose package conflicts with an
    installed one tells the removal before anything is decided."""
    process = start(installer, source)
    root, text = c.exchange(c.request("get_releases_list"))
    check(root.find("products/product[@id='rival']") is not None, "the variety catalog is offered: %s" % text[:300])

    def choose(*products):
        return c.command("product_selection", body="<products>%s</products>" % "".join(
            '<product id="%s" release_id="%s"%s />' % p for p in products))

    mon = ("quarn-mon", "MON_1_0", "")
    root = choose(mon, ("rival", "RIVAL_2_0", ""))
    said = warnings_of(root)
    check(root.get("status") == "warning" and len(said) == 1 and
          re.search(r"The products '(Rival Panel|Quarn Monitor)' and '(Rival Panel|Quarn Monitor)' cannot be "
                    r"installed on the same server\.", said[0]) and
          root.find("products") is not None, "incompatible products: %s" % said)
    check(c.command("get_current_page").find("page").get("id") == "releases", "still on the releases page")
    root = c.command("get_components_list")
    check(root.get("status") == "error", "nothing is loaded after an incompatible choice: %s" % root.attrib)

    root = choose(mon)
    check(warnings_of(root) == ["Quarn Monitor watches every site of the server."],
          "the caution: %s" % warnings_of(root))

    quarn = ("quarn", "QUARN_12_0_18", ' installation_type="Typical"')
    root, text = c.exchange(c.request("product_selection", body='<products>%s</products>' % "".join(
        '<product id="%s" release_id="%s"%s />' % p for p in (quarn, mon))))
    advice = root.find("bestwith_info/product[@id='quarn-mon']/bestwith")
    check(root.get("status") == "warning" and advice is not None and advice.get("id") == "quarn" and
          advice.get("version") == "12.1.0" and advice.get("instead_of") == "12.0.18" and
          root.find("products") is not None, "works better with: %s" % text[-600:])
    check(c.command("get_current_page").find("page").get("id") == "releases", "the advice keeps the releases page")
    # The same choice again goes on: both loaded, the preset applied.
    root = c.command("product_selection", body='<products>%s</products>' % "".join(
        '<product id="%s" release_id="%s"%s />' % p for p in (quarn, mon)))
    check(root.get("status") in ("ok", "warning") and root.find("bestwith_info") is None,
          "the same choice is taken: %s" % root.attrib)
    page = c.command("get_current_page").find("page").get("id")
    check(page == "params", "after the same choice the settings page is current, not %s" % page)
    log = open("/var/log/quarn/install/mordival3.log", errors="replace").read()
    check("BuildLoader: 2 releases processed" in log, "both releases were loaded")
    stop(process)

    # An earlier build of the release installed, a patch newer than the
    # catalog's recorded.
    subprocess.run(["dpkg", "-i", "/tmp/quarn-core_12.0.18-0_all.deb",
                    "/srv/variety/quarn/debian12/pool/main/quarn-oldtool_12.0.18-1_all.deb"],
                   check=True, capture_output=True)
    os.makedirs("/root/.mordival", exist_ok=True)
    with open("/root/.mordival/microupdates.xml", "w") as db:
        db.write('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>\n<patches>\n'
                 '    <product id="quarn" version="12.0.18" installed-at="20261201T101500">\n'
                 '        <patch version="3" timestamp="1700300000" installed-at="20261205T080910" />\n'
                 '    </product>\n</patches>\n')
    process = start(installer, source)
    c.command("get_releases_list")
    listed = components_of(c.command("get_components_for_update"))
    base = listed.get("base")
    check(base is not None and base.get("action") == "upgrade" and base.get("required") == "true" and
          base.get("markedForInstall") == "true",
          "the base to upgrade is selected and required: %s" % (base.attrib if base is not None else None))

    def selection(*states):
        return '<products><product id="quarn"><components>%s</components></product></products>' % "".join(
            '<component id="%s" state="%s" />' % state for state in states)

    # New tool's package conflicts with Old tool's: the removal apt would
    # make comes back to the administrator, nothing is decided.
    root, text = c.exchange(c.request("component_selection", body=selection(("base", "install"),
                                                                            ("newtool", "install"))))
    removal = root.find("dependencies_info/component[@id='oldtool']")
    check(root.get("status") == "warning" and removal is not None and removal.get("type") == "remove",
          "the implicit removal is told: %s" % text[-600:])
    check(c.command("get_current_page").find("page").get("id") == "components", "the removal keeps the page")

    # Old tool's removal chosen: the choice goes on to the old patch question.
    body = selection(("base", "install"), ("newtool", "install"), ("oldtool", "remove"))
    root, text = c.exchange(c.request("component_selection", body=body))
    question = root.find("reinstall_old_patch")
    check(question is not None and question.get("needs_confirm") == "true", "the old patch question: %s" % text)
    check(c.command("get_current_page").find("page").get("id") == "components", "the question keeps the page")
    # Yes: the base's settings are known from the installation, so the
    # upgrade starts at once, and the old patches are applied again.
    root, text = c.exchange(c.request("component_selection", body=body + '<reinstall_old_patch confirm="true" />'))
    check(root.get("status") in ("ok", "warning") and root.find("reinstall_old_patch") is None,
          "the answer is taken: %s" % text[:400])
    page = c.command("get_current_page").find("page").get("id")
    check(page == "installation", "after the answer the installation runs, not %s" % page)
    final = None
    deadline = time.time() + 600
    while page == "installation" and time.time() < deadline:
        statuses = [p.get("status") for p in c.command("get_progress_delta").iter("progress")]
        if statuses and all(s in ("completed", "failed") for s in statuses):
            final = statuses
            break
        time.sleep(0.5)
    check(final == ["completed"], "the upgrade ended completed: %s" % final)
    log = open("/var/log/quarn/install/mordival3.log", errors="replace").read()
    check("quarn-12.0.18~patch1 installation summary: 1 items applied" in log and
          "quarn-12.0.18~patch2 installation summary: 1 items applied" in log, "the old patches were applied again")
    states = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${db:Status-Status}\n", "quarn-oldtool",
                             "quarn-newtool"], capture_output=True, text=True).stdout
    check("quarn-newtool installed" in states and "quarn-oldtool installed" not in states,
          "apt replaced Old tool's package with New tool's: %s" % states)
    stop(process)


def main():
    group, installer, source = sys.argv[1:4]
    {"walk": walk, "protocol": protocol, "cancel": cancel, "upgrade": upgrade, "upgrade-failed": upgrade_failed, "branches": branches,
     "icons": icons}[group](installer, source)
    if failures:
        print("%d check(s) failed in %s; installer output:" % (len(failures), group), file=sys.stderr)
        print(open("/tmp/installer.out").read()[-3000:], file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
