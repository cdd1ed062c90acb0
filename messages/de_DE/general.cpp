// German texts of the general message set.
#include "messages/fillers.h"

namespace {

// Holds the German general texts as a constant table of key and text, and copies no logic into
// them: one filler at the end hands the whole table to assignMessages together with the catalog to
// fill. The table sits in an unnamed namespace, so its plain name cannot clash with a table of the
// same name in another source file, and the filler is the only way to reach it from outside. Many
// texts are not whole messages but templates with printf-style placeholders, or pieces that are
// put together around a value, so their blanks, line ends and placeholders matter as much as their
// words.
const MessageText rows[] = {
    {"added_comps_by_deps",
     "Die folgenden Komponenten werden installiert, weil sie von den ausgewählten Komponenten benötigt werden:"},
    {"ask_customer_feedback",
     "Möchten Sie Brax helfen, bessere Produkte zu entwickeln, indem Sie Informationen \n"
     "über Probleme bei Installation, Upgrade und anderen Vorgängen senden?"},
    {"cancel_uninstallation", "Das Entfernen wurde vom Benutzer abgebrochen."},
    {"checking_comps_status", "Installierte Produktkomponenten werden ermittelt."},
    {"checking_deps", "Es wird geprüft, ob die Paketabhängigkeiten aufgelöst sind."},
    {"check_system_packages", "Installierte Pakete werden geprüft... "},
    {"components_allready_installed",
     "Sie haben bereits die neueste Version der Produkte und alle ausgewählten Komponenten installiert. Die Installation wird nicht fortgesetzt."},
    {"components_atleast_one", "Um fortzufahren, müssen Sie mindestens eine Komponente auswählen."},
    {"components_deny_implicit_remove",
     "Um diese Komponente zu entfernen, müssen Sie zuerst die Komponenten entfernen, die nicht automatisch entfernt werden können: "},
    {"components_install_also", "Installieren oder upgraden Sie folgend Komponenten: "},
    {"components_install_remove_them", "Möchten Sie dies tun?"},
    {"components_page_body1", "Komponenten für das folgende Produkt anzeigen:"},
    {"components_page_body2", "Bitte wählen Sie die Komponenten von %s aus, die Sie installieren möchten:"},
    {"components_page_body3", "Wählen Sie die Komponenten aus, die Sie installieren möchten:"},
    {"components_page_bottom_bottom_group",
     "Geben Sie die Nummer oder das entsprechende Zeichen für die gewünschte Aktion [L] an: "},
    {"components_page_bottom_bottom_main",
     "Geben Sie die Nummer oder das entsprechende Zeichen für die gewünschte Aktion [N] an: "},
    {"components_page_bottom_head_group",
     "(A) Alle auswählen, (D) Auswahl aufheben,\n"
     "(L) Zurück zur Liste mit den primären Komponenten, (Q) Installation abbrechen \n"},
    {"components_page_bottom_head_main",
     "N) Nächste Seite; P) Zurück;  Q) Installation abbrechen;\n"
     "A) Alle auswählen; D) Auswahl aufheben;\n"},
    {"components_page_bottom_toggle_components",
     "Um eine Komponente auszuwählen oder die Auswahl aufzuheben, geben Sie ihre Nummer ein;\n"},
    {"components_page_bottom_toggle_groups",
     "Geben Sie eine Nummer ein, um die Komponente umzuschalten oder die Gruppe anzuzeigen;\n"},
    {"components_page_hdr", "Liste mit den primären Komponenten"},
    {"components_page_hdr1", "Liste mit den Hauptkomponenten für "},
    {"components_page_num_selected", "%s von %s Komponenten ausgewählt"},
    {"components_remove_also", "Entfernen Sie folgende Komponenten: "},
    {"components_toggle_also",
     "Wenn Sie den Status dieser Komponente umschalten möchten, müssen Sie ebenso Folgendes tun:"},
    {"components_unmark_also", "Heben Sie die Auswahl folgender Komponenten auf: "},
    {"confirm_reinstallation_of_old_patch",
     "Ich möchte den alten Patch neu installieren (wenn Sie dieses Kontrollkästchen deaktivieren, wird die Neuinstallation des Patches übersprungen)"},
    {"confirm_uninstallation", "Möchten Sie %s wirklich entfernen?"},
    {"confirm_uninstallation_title", "Entfernen von %s"},
    {"deploying_prodports", "Die Produkt-Ports werden bereitgestellt..."},
    {"deploying_sysports", "Das FreeBSD Ports-Archiv wird bereitgestellt..."},
    {"deps_long_report",
     "Es sind auch weitere Probleme aufgetreten. Details finden Sie\n"
     "in der Protokolldatei: %s.\n"},
    {"deps_report_head", "Folgendes kann zum Fehlschlagen der Installation führen:"},
    {"diskspace_page_bottom",
     "N) Nächste Seite; P) Zurückgehen; Q) Installation abbrechen\n"
     "Aktion auswählen [N]: "},
    {"diskspace_page_dir_required", "%s: %.2f MB.\n"},
    {"diskspace_page_hdr", "Freier Speicherplatz wird ermittelt"},
    {"diskspace_page_need_free", "Sie müssen %.2f MB an Speicherplatz freigeben."},
    {"diskspace_page_required_in_dirs", "In den folgenden Verzeichnissen wird so viel Speicherplatz benötigt:\n"},
    {"diskspace_page_total_required", "Insgesamt benötigt: %.2f MB, verfügbar: %.2f MB.\n"},
    {"downloading_ports_index", "Es wird versucht, den Ports-Index herunterzuladen..."},
    {"download_completed", "abgeschlossen."},
    {"download_done", "fertig."},
    {"download_ext_catalog_feed", "Feed des Erweiterungskatalogs wird heruntergeladen..."},
    {"download_file", "Datei wird heruntergeladen "},
    {"dpkg_register_new_arch", "Unterstützung für die Architektur %s wird registriert"},
    {"error_rep_again", "Bitte versuchen Sie später erneut, die Pakete zu installieren."},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "Sie können den technischen Support auf folgende Weise erreichen:\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Senden Sie eine E-Mail an\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Senden Sie eine Anfrage über das Online-Formular unter\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Rufen Sie an unter \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "Bitte lösen Sie dieses Problem und versuchen Sie erneut, die Pakete zu installieren.\n"
     "Wenn Sie das Problem nicht selbst lösen können, wenden Sie sich an den technischen Support des Produkts."},
    {"error_supp_need", "Bitte wenden Sie sich an den technischen Support des Produkts."},
    {"error_supp_none", "Bitte lösen Sie dieses Problem und versuchen Sie erneut, die Pakete zu installieren."},
    {"error_sys_broken", "Achtung! Ihre Software ist möglicherweise nicht funktionsfähig."},
    {"error_sys_stable", "Es wurden nicht alle Pakete installiert."},
    {"error_sys_unsure",
     "Warnung! Es wurden nicht alle Pakete installiert.\n"
     "Bitte prüfen Sie, ob Ihre Systemdienste funktionieren."},
    {"err_apt_reference",
     "Warnung: Die Konfigurationsdatei des Quarn Installers enthält einen falschen Verweis auf das APT-Paket-Repository. Daher wird dieses Repository nicht gespiegelt."},
    {"err_chk_md5", "Die Prüfsumme konnte nicht berechnet werden für die Datei "},
    {"err_comp_version", "Fehler: Die Version der installierten Komponente kann nicht ermittelt werden "},
    {"err_dep_from_pkg_unresolved",
     "%s: Für die Abhängigkeit \"%s\" wurde\n"
     "keine passende Lösung gefunden.\n"},
    {"err_downl_ports_index", "Warnung: Der Ports-Index konnte nicht heruntergeladen werden."},
    {"err_get_free_space", "Warnung! Der freie Speicherplatz kann nicht ermittelt werden: "},
    {"err_hxagent_connect", "Warnung: Verbindung zu HXAgent fehlgeschlagen."},
    {"err_hxagent_connect_rsn", "Warnung! Verbindung zu HXAgent fehlgeschlagen: "},
    {"err_hxagent_resp", "Warnung: Von HXAgent wurde eine fehlerhafte Antwort empfangen."},
    {"err_no_librpm", "Fehler: Ohne librpm können keine RPM-Pakete installiert werden."},
    {"err_no_packages", "Sie haben nicht angegeben, welche Pakete installiert werden müssen."},
    {"err_no_pagers", "Warnung: Weder das Dienstprogramm 'less' noch 'more' wurde gefunden."},
    {"err_pkg_clash", "Die Pakete \"%s\" und \"%s\" können nicht gleichzeitig installiert werden"},
    {"err_pkg_depconfl", "weil \"%s\" mit \"%s\" in Konflikt steht."},
    {"err_pkg_downgrade",
     "Das Paket '%s' kann nicht auf die Version %s herabgestuft werden:\n"
     "  Version %s ist zurzeit installiert."},
    {"err_pkg_fileconfl", "wegen des Konflikts mit der Datei \"%s\""},
    {"err_port_mtime", "Die Erstellungszeit des Ports konnte nicht abgerufen werden aus "},
    {"err_rc_param",
     "Warnung! In der rc-Konfigurationsdatei des Quarn Installers liegt ein unbekannter Parameter vor:\n"},
    {"err_read_node_ezlist", "Warnung: Die Liste der Vorlagen kann nicht vom Knoten gelesen werden."},
    {"err_read_port_options", "Warnung: Die Standardoptionen konnten nicht gelesen werden für den Port "},
    {"err_read_prodsinfo", "Produktinformationen konnten nicht gelesen werden aus der Datei "},
    {"err_rm_tmpdir", "Warnung! Das temporäre Verzeichnis konnte nicht entfernt werden "},
    {"err_send_mail", "Warnung: Der Installationsbericht konnte nicht per E-Mail gesendet werden."},
    {"err_set_port_options", "Warnung: Die Optionen konnten nicht gesetzt werden für den Port "},
    {"err_set_proxyvar", "Warnung: Die Umgebungsvariable http_proxy konnte nicht gesetzt werden."},
    {"err_stat_file", "Informationen über die Datei %s konnten nicht abgerufen werden: %s"},
    {"err_update_binindex", "Warnung: Der binäre Index kann nicht aktualisiert werden."},
    {"err_update_pkg_dbase", "Warnung: Die Paketdatenbank konnte nicht aktualisiert werden."},
    {"err_update_ports_binindex", "Warnung: Der binäre Index kann nicht aktualisiert werden."},
    {"examine_perform", "Prüfprogramme der Komponenten werden gestartet..."},
    {"examine_postsetup", "Komponenten nach dem Update prüfen"},
    {"examine_presetup", "Komponenten vor dem Update prüfen"},
    {"examine_skip_yesno",
     "Wenn Sie die Installation oder das Upgrade fortsetzen, ohne die gefundenen Probleme\n"
     " zu lösen, können Ihre Daten beschädigt werden.\n"},
    {"examine_unpassed", "Die Prüfung der Komponenten hat mindestens ein wichtiges Problem gefunden:"},
    {"ezlist_to_install", "Die folgenden Vorlagen werden im Container installiert:"},
    {"ezlist_to_upgrade", "Für die folgenden Vorlagen im Container wird ein Upgrade durchgeführt:"},
    {"freebsd_configurator_remove_packages", "Nicht benötigte Pakete werden aus dem System entfernt."},
    {"gen_ports_index", "Eine Indexdatei der Ports wird erstellt. Dieser Vorgang kann bis zu einer Stunde dauern."},
    {"goto_webinterface_url",
     "\n"
     "Die Weboberfläche wurde gestartet.\n"
     "  Bitte öffnen Sie %s in Ihrem Browser.\n"
     "\n"},
    {"hello_page_body1",
     "Dieser Assistent führt Sie durch die Installation oder das Upgrade. Sichern Sie\n"
     "vor der Installation oder dem Upgrade von Brax Produkten unbedingt Ihre Daten."},
    {"hello_page_body2",
     "Um die Installation oder das Upgrade zu starten, drücken Sie N und dann Enter.\n"
     "Um das Installationsprogramm zu beenden, drücken Sie Q und dann Enter."},
    {"hello_page_body3",
     "------ WICHTIG ------\n"
     "\n"
     "* Sichern Sie vor der Installation oder dem Upgrade von Brax Produkten unbedingt Ihre Daten.\n"
     "\n"
     "* Neue Produkte sollten nur auf sauberen Servern installiert werden.\n"
     "  Für Neuinstallationen sollte nur das Betriebssystem mit der Netzwerkoption installiert sein.\n"
     "  Zorvandel haftet nicht für Schäden, die durch die Installation von Produkten auf einem Server\n"
     "  entstehen, auf dem etwas anderes als eine frische Installation des Betriebssystems vorhanden ist,\n"
     "  für das die Produktinstallation vorgesehen war.\n"
     "\n"
     "Durch die Nutzung dieses Assistenten stimmen Sie den Bedingungen unter\n"
     "https://www.example.com/de/legal/terms-of-use/ und denen der Endbenutzer-Lizenzvereinbarung von Quarn zu."},
    {"hello_page_bottom",
     "N) Nächste Seite;  Q) Installation abbrechen\n"
     "Aktion auswählen [N]: "},
    {"hello_page_hdr", "Willkommen zum Quarn Installations- und Upgrade-Assistenten!"},
    {"hostname_check_failed",
     "Ihr Hostname muss in die richtige IP-Adresse Ihres Servers aufgelöst werden, außer Sie verwenden Network Address Translation (NAT).\n"
     "\n"
     "Bitte beenden Sie den Quarn Installer, beheben Sie das Problem mit der Auflösung des Hostnamens und versuchen Sie die Installation erneut.\n"
     "Sie können die Prüfung des Hostnamens überspringen und die Installation fortsetzen, in diesem Fall kann das Installationsprogramm jedoch keine erfolgreiche Installation garantieren.\n"
     "Möchten Sie fortfahren?"},
    {"hxagent_new_packages", "Die folgenden neuen Pakete werden im Container installiert:"},
    {"hxagent_ready", "Die Verbindung zu HXAgent wurde erfolgreich hergestellt."},
    {"hxagent_succeed", "HXAgent hat die Pakete erfolgreich installiert."},
    {"hxagent_using",
     "Es wurden Halvenzia Container gefunden. Es wird versucht, eine Verbindung zu HXAgent herzustellen..."},
    {"ignored_hostname_chk",
     "Warnung: Die Prüfung des Hostnamens ist fehlgeschlagen.\n"
     "%s\n"
     "Ihr Hostname muss in die richtige IP-Adresse Ihres Servers aufgelöst werden, außer Sie verwenden Network Address Translation (NAT).\n"
     "Das Installationsprogramm setzt die Installation ohne die Prüfung des Hostnamens fort, es besteht jedoch die Möglichkeit, dass das Produkt nicht ordnungsgemäß installiert wird.\n"},
    {"indexing_prod_ports", "Beschreibungen der Produkt-Ports werden zum Ports-Index hinzugefügt..."},
    {"installing_pkglist", "Die folgenden Pakete werden installiert:"},
    {"installing_using_ez", "Die ausgewählte Komponente wird mit EZ-Vorlagen installiert."},
    {"installling_pkgs", "Pakete werden installiert"},
    {"install_again",
     "Hinweis: Während der Quarn Installer die Pakete installiert hat, wurde ein neuer Produkt-Build veröffentlicht. Möchten Sie ihn installieren?"},
    {"install_cvsup", "Das Dienstprogramm cvsup wird installiert..."},
    {"install_error", "Bei der Installation sind Fehler aufgetreten."},
    {"install_install_package", "Paket wird installiert "},
    {"install_install_port", "Port wird installiert "},
    {"install_ok", "Die Änderungen wurden erfolgreich übernommen."},
    {"install_portupgrade", "Das Dienstprogramm portupgrade wird installiert..."},
    {"install_remove", "Paket wird entfernt "},
    {"install_start", "Änderungen werden auf das System angewendet"},
    {"install_upgrade_port", "Port wird aktualisiert "},
    {"insttypes_page_body", "Installationstypen für das Produkt:"},
    {"insttypes_page_bottom",
     "N) Installation mit dem ausgewählten Typ; P) Zurück zur vorigen Seite; Q) Installation abbrechen;\n"
     "L) Komponenten für die Installation anzeigen oder ändern;\n"
     "Um einen Installationstyp oder ein anderes Produkt auszuwählen, geben Sie die entsprechend Nummer an;\n"
     "Aktion auswählen [N]: "},
    {"insttypes_page_hdr", "Installationstyp auswählen"},
    {"insttypes_page_hdr1", "Installationstyp für %s auswählen"},
    {"kernel_in_install_list", "Die Installation eines neuen Kernels ist erforderlich.\n"},
    {"kernel_update_question",
     "Möchten Sie den neuen System-Kernel installieren?\n"
     "Nach der Installation des neuen Kernels müssen Sie Ihr System neu starten."},
    {"major_updates_skipped",
     "Die verfügbaren Updates wurden nicht installiert, weil es sich um Hauptupdates handelt und die Installation solcher Updates im Batch-Modus\n"
     "durch die aktuell verwendete Option --disable-major-updates verboten ist.\n"},
    {"message_enter_url", "URL eingeben: "},
    {"message_press_enter", "(Eingabetaste drücken, um fortzufahren)"},
    {"mirroring_mode_is_deprecated",
     "Die Mirror-Funktion wird möglicherweise aus künftigen Versionen des Quarn Installers entfernt.\n"
     "Unter https://kb.example.com/de/article/1001 erfahren Sie, wie Sie Mirror mit dem Dienstprogramm rsync einrichten."},
    {"Mordival", "Quarn Installer"},
    {"need_also_message",
     "Die ausgewählten Komponenten erfordern die Installation von Paketen aus den folgenden Komponenten: \n"},
    {"need_also_remove_message",
     "Die ausgewählten Komponenten erfordern das Entfernen von Paketen aus den folgenden Komponenten: \n"},
    {"new_build_avail", "Warnung: Auf dem Server ist ein neuer Produkt-Build verfügbar."},
    {"not_canceled_yet", "Der Prozess im Hintergrund kann nicht angehalten werden. Die Aufgabe wird ausgeführt."},
    {"no_base_ez", "Warnung: Auf dem Knoten wurde keine EZ-Vorlage für die Basiskomponente gefunden."},
    {"no_ports_index", "Im System wurde kein Ports-Index gefunden."},
    {"options_page_body1",
     " Die für die Installation ausgewählten Komponenten machen es erforderlich, dass Sie bestimmte Einstellungen konfigurieren.\n"},
    {"options_page_body2", "Für %s Komponenten müssen Parameter angegeben werden.\n"},
    {"options_page_body3", "Jetzt müssen Sie jeden Parameter festlegen, nach dem Sie gefragt werden.\n"},
    {"options_page_body4", "Die Parameter aller Komponenten wurden bereits festgelegt.\n"},
    {"options_page_body5",
     "\n"
     "Komponente '%s': alle erforderlichen Parameter wurden definiert.\n"
     "\n"
     "R) Gerade eingegebene Werte neu eingeben; N) Fortfahren\n"
     "Aktion ausführen [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Komponente: %s\n"
     "\n"},
    {"options_page_body7", "Geben Sie eine Nummer ein, um ein Element auszuwählen [%s]: "},
    {"options_page_bottom",
     "N) Parameter für alle Komponenten angeben,\n"
     "L) Zur Liste mit den primären Komponenten zurückkehren, Q) Installation abbrechen\n"
     "Aktion auswählen [N]: "},
    {"options_page_bottom2",
     "N) Parameter für alle Komponenten angeben;\n"
     "U) Nur bisher nicht definierte Parameter angeben;\n"
     "L) Zur Liste mit den primären Komponenten zurückkehren; Q) Installation abbrechen\n"
     "Aktion auswählen [N]: "},
    {"options_page_bottom3",
     "R) Parameter für alle Komponenten neu angeben;\n"
     "N) Eingabe der Parameter überspringen;\n"
     "L) Zur Liste mit den primären Komponenten zurückkehren; Q) Installation abbrechen\n"
     "Aktion auswählen [N]: "},
    {"options_page_hdr", "Parameter der Komponenten angeben"},
    {"options_select_all_IPs", "Alle IP-Adressen verwenden"},
    {"os_win2003_not_supported",
     "Windows Server 2003 wird von Quarn nicht mehr unterstützt. Wir empfehlen Ihnen, unter Berücksichtigung unserer Lebenszyklusrichtlinie (https://kb.example.com/de/article/1002) neuere Versionen des Betriebssystems zu verwenden."},
    {"packages_install_kernel", "Warnung: Es muss ein neuer System-Kernel installiert werden."},
    {"packages_no_reqpackages",
     "Für die Installation der ausgewählten Komponenten sind keine weiteren Pakete erforderlich."},
    {"packages_page_body1", "Es sind "},
    {"packages_page_body2",
     " Pakete, die für das ordnungsgemäße Funktionieren dieses Produkts erforderlich sind, wurden\n"
     "in Ihrem System nicht gefunden.\n"},
    {"packages_page_body3", "Es sind "},
    {"packages_page_body4",
     " Pakete vorhanden, die aktualisiert werden müssen,\n"
     "um das Produkt zu installieren.\n"},
    {"packages_page_body5", "Es sind "},
    {"packages_page_body6", " Pakete vorhanden, die installiert wurden, aber entfernt werden.\n"},
    {"packages_page_body7", "Die Gesamtgröße der Systempakete, die der Quarn Installer herunterladen wird, beträgt: "},
    {"packages_page_body8", "Die aktuelle Quelle der Systempakete ist "},
    {"packages_page_body9", "Die Pakete werden gespeichert in "},
    {"packages_page_bottom",
     "N) Pakete installieren;\n"
     "S) Liste mit Paketen anzeigen; L) Zur Liste mit den primären Komponenten zurückkehren;\n"
     "Q) Installation abbrechen;\n"
     "Aktion auswählen [N]: "},
    {"packages_page_hdr", "Ihr System wird für die Produktinstallation vorbereitet"},
    {"packages_reqpackages", "Liste der Standardpakete, die für die Produktinstallation erforderlich sind\n"},
    {"pkg_select_depend", "    \"%s\" von \"%s\""},
    {"pkg_select_reason", "Das Paket \"%s\" wurde aufgrund folgender Abhängigkeiten ausgewählt:"},
    {"ports_cvsup_file_exist", "Die vorhandene Datei '/usr/local/etc/supfile' überschreiben?"},
    {"ports_default_sites", "Standard-Sites verwenden"},
    {"ports_donot_update", "Ports nicht aktualisieren"},
    {"ports_dont_touch",
     "Wir empfehlen, den mit dieser Produktversion gelieferten Ports-Snapshot\n"
     "aus folgenden Gründen zu verwenden: Für diesen Snapshot sind vorkompilierte\n"
     "binäre Systempakete verfügbar, was die Installationszeit des Produkts verkürzt;\n"
     "das Produkt wurde mit diesem Snapshot getestet, und wir garantieren nicht,\n"
     "dass das Produkt mit anderen Ports-Snapshots ordnungsgemäß funktioniert.\n"
     "\n"
     "Möchten Sie trotzdem Ihre installierten Ports verwenden?"},
    {"ports_do_csvup", "Möchten Sie Ihre Ports-Sammlung aktualisieren?"},
    {"ports_enter_cvs_host", "Geben Sie den Hostnamen oder die IP-Adresse des Servers mit dem Ports-Repository ein"},
    {"ports_enter_fileurl", "Geben Sie den Dateinamen oder die URL des Ports-Archivs ein"},
    {"ports_enter_urls_sep_by_spaces", "Geben Sie durch Leerzeichen getrennte URLs an"},
    {"ports_page_body1", "URL oder lokaler Pfad zum Tarball der FreeBSD Ports-Sammlung:"},
    {"ports_page_body15", "FreeBSD Ports-Sammlung in das folgende Verzeichnis entpacken:"},
    {"ports_page_body2",
     "Den Standardort der Distributionsdateien durch folgende Orte ersetzen (URL oder lokaler Pfad):"},
    {"ports_page_body3", "Aktualisierung der Ports:"},
    {"ports_page_bottom1", "N) Nächste Seite; P) Zurückgehen;  Q) Installation abbrechen\n"},
    {"ports_page_bottom2", "S) Quelle der Ports-Sammlung ändern;\n"},
    {"ports_page_bottom3",
     "M) Master-Site festlegen;\n"
     "U) Einstellungen für die Aktualisierung der Ports;\n"
     "\n"
     "Aktion auswählen [N]: "},
    {"ports_page_hdr", "Quelle für Systemupdates auswählen"},
    {"ports_update_by", "Ports aktualisieren mit "},
    {"prep_ports", "Ports werden für die Produktinstallation vorbereitet:"},
    {"press_enter_to_exit", "Drücken Sie ENTER, um das Programm zu beenden ..."},
    {"process_apt_get_update", "Die Paketindexdateien von Debian APT werden synchronisiert..."},
    {"process_clean_space", "Temporäre Dateien werden entfernt..."},
    {"process_collecting_error_details", "Fehlerdetails werden in der Protokolldatei gesammelt..."},
    {"process_configure_zypper_sources", "Quellen von zypper werden konfiguriert..."},
    {"process_done", "fertig"},
    {"process_failed", "fehlgeschlagen"},
    {"process_install_patches", "Patches werden installiert..."},
    {"process_patches_installed", "Die Patches wurden erfolgreich installiert."},
    {"process_restore_zypper_sources", "Quellen von zypper werden wiederhergestellt..."},
    {"process_update_yum", "Es wird versucht, das Dienstprogramm Yum zu aktualisieren..."},
    {"progress_stage_download", "Pakete werden heruntergeladen"},
    {"progress_stage_init", "Der Quarn Installer wurde gestartet"},
    {"progress_stage_prep", "System wird vorbereitet"},
    {"progress_stage_resolv", "Paketabhängigkeiten werden aufgelöst"},
    {"proxy_auth", " Auf dem Proxy als Benutzer authentifizieren "},
    {"proxy_enter_host", "Hostnamen des Proxy eingeben (leere Eingabe bedeutet: kein Proxy)"},
    {"proxy_enter_password", "Passwort eingeben"},
    {"proxy_enter_port", "Portnummer des Proxy eingeben"},
    {"proxy_enter_username", "Benutzernamen eingeben (leere Eingabe bedeutet: keine Authentifizierung erforderlich)"},
    {"proxy_no_auth", " Keine Authentifizierung am Proxy verwenden."},
    {"proxy_no_proxy", " Keinen Proxy verwenden."},
    {"proxy_page_body",
     "Wenn Sie sich hinter einer Firewall befinden und einen HTTP-Proxy verwenden, geben Sie unten den Proxyserver an.\n"
     "Wenn Ihr Proxy eine Authentifizierung verlangt, wählen Sie \"Authentifizierung verwenden\"\n"
     "und geben Sie den Benutzernamen und das Passwort an"},
    {"proxy_page_bottom",
     "N) Nächste Seite; P) Zurückgehen;  Q) Installation abbrechen;\n"
     "S) Proxy-Server auswählen; A) Authentifizierung verwenden;\n"
     "Benötigte Aktion auswählen [N]: "},
    {"proxy_page_hdr", "HTTP-Proxy einrichten"},
    {"proxy_proxy_host", " Proxy auf Host:Port verwenden "},
    {"question_continue", "Möchten Sie fortfahren?"},
    {"reading_node_ezlist", "Liste der auf dem Knoten verfügbaren EZ-Vorlagen wird gelesen..."},
    {"reading_vps_ezlist", "Liste der im Container installierten Vorlagen wird gelesen."},
    {"read_dir_pkginfo", "Informationen über die Pakete werden aus dem Verzeichnis %s gelesen..."},
    {"read_dir_pkglist", "Liste der Pakete wird gelesen aus dem Verzeichnis "},
    {"read_system_packages", "Informationen über die installierten Pakete werden abgerufen... "},
    {"releases_no_avail",
     "Die Installation wird nicht fortgesetzt, weil Ihr Betriebssystem\n"
     "\"%s\" nicht unterstützt wird.\n"
     "\n"
     "Unter https://www.example.com/de/products/system-requirements/ finden Sie\n"
     "die vollständige Liste der unterstützten Betriebssysteme.\n"
     "\n"},
    {"releases_no_selected", "Sie haben keine Version ausgewählt."},
    {"releases_page_body", "Die folgenden Produktversionen sind verfügbar:"},
    {"releases_page_bottom",
     "N) Zur nächsten Seite gehen; P) Zur vorherigen Seite gehen; Q) Installation abbrechen\n"
     "Zur Auswahl einer Version geben Sie die entsprechende Nummer ein;\n"
     "Aktion auswählen [N]: "},
    {"releases_page_hdr", "Produktversion auswählen"},
    {"releases_reporter_list_empty", "Es gibt keine passenden Produktversionen"},
    {"releases_reporter_no_updates",
     "Es gibt keine Updates. Sie haben die aktuellen Versionen der installierten Komponenten"},
    {"releases_upgrade_request1", "Bei Ihnen ist die Produktversion "},
    {"releases_upgrade_request2", " installiert. Möchten Sie ein Upgrade durchführen?"},
    {"removed_comps_by_deps",
     "Die folgenden Komponenten werden entfernt, weil sie mit den zur Installation ausgewählten Komponenten in Konflikt stehen oder Komponenten benötigen, die Sie zum Entfernen ausgewählt haben:"},
    {"retype_password", "Passwort erneut eingeben: "},
    {"searching_need_pkgs", "Die zu installierenden Pakete werden ermittelt."},
    {"select_item_number", "Um ein Element auszuwählen, geben Sie die entsprechende Nummer ein"},
    {"source_enter_path", "Geben Sie einen absoluten Pfad zur Datei .inf3 an"},
    {"source_enter_target",
     "Geben Sie den Pfad zu dem Verzeichnis an, in dem die heruntergeladenen Produktpakete gespeichert werden"},
    {"source_enter_url", "Geben Sie die URL des Verzeichnisses an, in dem sich die Datei .inf befindet"},
    {"source_from_local", "Lokalem Datenträger"},
    {"source_from_network", "Anderem Netzwerkstandort"},
    {"source_from_quarn", "Brax Server"},
    {"source_page_body",
     "Sie können die Produkte auf die folgenden Arten installieren:\n"
     "\n"
     " * Lokale Medien \n"
     " * Offizieller Brax Server \n"
     " * Anderer Netzwerkstandort \n"},
    {"source_page_bottom",
     "N) Nächste Seite; P) Zurückgehen;  Q) Installation abbrechen\n"
     "S) Quelle ändern; T) Zielverzeichnis ändern;\n"
     "Wählen Sie eine Aktion aus und drücken Sie EINGABE [N]: "},
    {"source_page_hdr", "Softwarequelle des Produkts auswählen"},
    {"source_product_source", " Produkte installieren von "},
    {"source_select_source",
     "Geben Sie den Ort des Distributionspakets des Produkts an:\n"
     "(1) Lokales Medium, (2) Offizieller Quarn Update-Server, (3) Anderer Server: "},
    {"source_system_source", " Erforderliche Systempakete installieren von "},
    {"source_target_dir", "Heruntergeladene Dateien speichern auf: "},
    {"status_busy", "Eine andere Instanz des Quarn Installers wird bereits ausgeführt."},
    {"status_daemon_launched", "Der Daemon des Quarn Installers wurde gestartet."},
    {"status_daemon_launch_error",
     "Der Webserver kann nicht gestartet werden. Bitte prüfen Sie die Ursache in der Protokolldatei des Quarn Installers."},
    {"status_locked_by_another", "Der Update-Vorgang wurde von einem anderen Update-Prozess gesperrt."},
    {"status_not_locked", "Der Quarn Installer wird nicht ausgeführt."},
    {"std_tmpl_detected",
     "Warnung: Das Produkt kann nicht mit EZ-Vorlagen installiert werden, weil im Container die Standardvorlagen gefunden wurden."},
    {"strong_yesno_bottom", "Geben Sie entweder Yes (Ja) oder No (Nein) ein: \n"},
    {"system_native_pkg_managers_disabled",
     "Die Verwendung der systemeigenen Paketmanager (wie yum und zypper) wird\n"
     "von dem zu installierenden Produkt nicht unterstützt.\n"},
    {"updating_pkg_dbase", "Die Paketdatenbank wird mit dem Dienstprogramm pkgdb aktualisiert..."},
    {"updating_ports", "Ports werden mit dem Dienstprogramm cvsup aktualisiert..."},
    {"updating_ports_binindex", "Der binäre Index der Ports wird aktualisiert."},
    {"upgrade_from_not_supported_versions",
     "Sie können ein Upgrade von %s nur auf %s oder älter durchführen. Falls Sie auf die neueste Version upgraden wollen, lesen Sie bitte folgenden Artikel: %s"},
    {"usage10",
     "Verwendung: zorvandel_installer [OPTIONEN]\n"
     "\n"
     " Quelle für Produkt- und Betriebssystemupdates:\n"
     "  --source <URL oder absoluter Pfad>\n"
     "                         URL (http://spiegel.example.de/) oder absoluter Pfad zu einem Verzeichnis mit der Datei .inf3 der obersten Ebene (products.inf3 oder versions.inf3) auf Ihrer Festplatte.\n"
     "  Beispiele:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         Keine Betriebssystemupdates verwenden, die mit Quarn und anderen Produkten geliefert werden\n"
     "\n"
     "  --add-source <typ,priorität,url[,benutzername,umgebungsvariable mit passwort]>\n"
     "                         Eine zusätzliche Paketquelle angeben.\n"
     "                         Sie können einen der folgenden Quelltypen angeben: repodata, directory.\n"
     "                         Diese Option ist veraltet. Die Verwendung erfolgt auf eigenes Risiko.\n"
     "  Beispiele:\n"
     "    'repomd,500,http://ftp.example.org/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Mögliche Quelltypen für --add-source anzeigen\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Die von Ihnen konfigurierten zusätzlichen Quellen anzeigen\n"
     "\n"
     " Proxyserver-Optionen:\n"
     "    --proxy-host <host>  Wenn Sie einen Proxyserver oder eine Firewall verwenden, geben Sie mit dieser Option den Domainnamen oder die IP-Adresse des Proxyservers an.\n"
     "\n"
     "    --proxy-port <port>  Der Standardport für die Verbindung zum Proxyserver ist 3128.\n"
     "                         Wenn Ihr Proxyserver eine andere Portnummer verwendet, geben Sie diese mit dieser Option an.\n"
     "\n"
     "    --proxy-user <benutzer>  Benutzername für die Autorisierung am Proxyserver festlegen\n"
     "\n"
     "    --proxy-password <passwort>\n"
     "                         Passwort für die Autorisierung am Proxyserver festlegen\n"
     "\n"
     " Wählen Sie eine Produktversion aus:\n"
     "    --select-product-id <produkt-id>\n"
     "                         Das Produkt durch Angabe seiner ID auswählen. Um die Liste aller unterstützten Produkt-IDs anzuzeigen, verwenden Sie die Option --show-all-releases.\n"
     "\n"
     "    --select-release-id <versions-id>\n"
     "                         Mit dieser Option geben Sie die Produktversion an, die Sie installieren oder deren Eigenschaften Sie anzeigen möchten.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Die neueste für Ihr Betriebssystem verfügbare Produktversion auswählen\n"
     "\n"
     "    --select-release-current\n"
     "                         Dieselbe Produktversion auswählen, die auf Ihrem Server installiert ist\n"
     "\n"
     "    --tier               Die verfügbaren Produktversionen auf die neuesten Versionen der ausgewählten Release-Stufen beschränken. Sie können mehrere Stufen durch Kommas getrennt angeben.\n"
     "                         Beispiel: --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Die verfügbaren Produktversionen nicht nach ihren Release-Stufen filtern.\n"
     "                         Ab Quarn Installer 3.11 ist jede Produktversion einer oder mehreren Release-Stufen zugeordnet.\n"
     "                         Standardmäßig werden nur die neueste Version der Stufe \"stable\" und die aktuell installierte Produktversion angezeigt.\n"
     "                         Mit dieser Option können Sie den Installer ohne das neue Schema der Release-Stufen verwenden.\n"
     "\n"
     " Optionen für das Auswählen von Komponenten:\n"
     "    --installation-type <typenname>\n"
     "                         Einen vordefinierten Satz von Komponenten installieren.\n"
     "                         Diese Option kann nur bei der Installation des Produkts verwendet werden. Sie ist nicht verfügbar, wenn bereits eine Produktversion auf dem Server installiert ist.\n"
     "\n"
     "    --install-component <komponenten-id>\n"
     "                         Die Produktkomponente mit der angegebenen Kennung installieren\n"
     " \n"
     "    --remove-component <komponenten-id>\n"
     "                         Die Produktkomponente mit der angegebenen Kennung entfernen\n"
     "\n"
     "    --install-everything\n"
     "                         Alle Komponenten der ausgewählten Produktversion installieren\n"
     "\n"
     "    --remove-everything\n"
     "                         Alle Komponenten der ausgewählten Produktversion entfernen\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         Alle installierten Komponenten der ausgewählten Produktversion upgraden\n"
     "\n"
     " Die Optionen für das Auswählen von Produkt, Version und Komponenten müssen in der richtigen Reihenfolge stehen.\n"
     " Sie müssen in der folgenden Reihenfolge verwendet werden:\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component oder --install-everything oder --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Die Installation von Hauptupdates im Batch-Modus blockieren.\n"
     "                         Wenn diese Option aktiviert ist, können nur Patches installiert werden. Standardmäßig ist diese Option deaktiviert.\n"
     "\n"
     " Installer-Optionen:\n"
     "    --allow-kernel-install\n"
     "                         Kernel-Upgrade erlauben. Standardmäßig führt der Quarn Installer keine Kernel-Upgrades durch.\n"
     "                         Beachten Sie, dass der Quarn Installer neue Kernel im System installiert und den älteren Kernel beibehält, sodass Sie jederzeit zu ihm zurückkehren können.\n"
     "\n"},
    {"usage20",
     "    --install-system-only      Nur die für die Produktinstallation erforderlichen Systempakete installieren, keine Produktpakete.\n"
     "                                 (Dies können Sie zur Vorbereitung des Rechners für die Produktinstallation benutzen.)\n"},
    {"usage30",
     "    --no-space-check     Pakete auch dann installieren, wenn nur wenig Speicherplatz vorhanden ist.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Keine Skripte zur Prüfung des Umgebungszustands ausführen, auch nicht die Prüfung vor dem Upgrade, die nach möglichen Problemen nach dem Upgrade sucht.\n"
     "                         Diese Option ist für den unbeaufsichtigten Modus des Quarn Installers gedacht und wird für andere Modi nicht empfohlen.\n"
     "\n"
     "    --set-option  <setting_name> =<setting_value> \n"
     "                         Eine Einstellung einer Produktkomponente ändern.\n"
     "                         Eine Liste aller verfügbaren Einstellungen erhalten Sie mit der Option --show-options.\n"
     "\n"
     "    --download-retry-count <number> \n"
     "                         Die Anzahl der Wiederholungen für bestimmte Download-Vorgänge angeben.\n"
     "\n"
     " Verwenden Sie die folgenden Optionen, um Pakete\n"
     " auszuwählen und zu installieren sowie Mirror einzurichten:\n"
     "    --show-releases      Mit dieser Option erhalten Sie eine Liste der verfügbaren Produktversionen für das Betriebssystem, auf dem der Quarn Installer ausgeführt wird. Sie erhalten eine Liste der Release-Kennungen und Release-Beschreibungen. Die Release-Kennungen benötigen Sie für die weitere Arbeit.\n"
     "\n"
     "    --show-all-releases  Diese Option zeigt alle Produktversionen an, die auf dem offiziellen Update-Server des Produkts verfügbar sind. In der ersten Spalte stehen die Produkt-IDs, in der zweiten die IDs der Produktversionen und in der dritten die Produktnamen.\n"
     "\n"
     "    --show-os-list       Mit dieser Option finden Sie heraus, auf welchen Betriebssystemen die ausgewählte Produktversion ausgeführt werden kann.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Namen der vordefinierten Komponentensätze für das ausgewählte Produkt anzeigen.\n"
     "\n"
     "    --show-components    Mit dieser Option erhalten Sie Informationen über die Komponenten, die für die ausgewählte Produktversion verfügbar sind.\n"
     "                         Es werden die Beschreibungen und Namen der Komponenten angezeigt. Die Komponentennamen geben Sie an, wenn Sie zusätzliche Komponenten zur Installation auswählen.\n"
     "\n"
     "    --show-options       Diese Option kann nur zusammen mit der Option --show-components verwendet werden. Verwenden Sie sie, wenn Sie die verfügbaren Installationseinstellungen anzeigen möchten.\n"
     "\n"
     "    --show-packages      Zusätzliche Pakete anzeigen, die für die Installation der ausgewählten Komponenten erforderlich sind.\n"
     "\n"
     "    --mirror-os <id>     Diese Option aktiviert die Mirror-Funktion des Quarn Installers. Wenn Sie Produktversionen für verschiedene Betriebssysteme spiegeln möchten, geben Sie diese Option für jedes Betriebssystem an.\n"
     "\n"
     "    --reinstall-patch    Die Neuinstallation der Patches für alle ausgewählten Produkte erzwingen.\n"
     "\n"
     " Optionen für die Interaktion mit anderer Software:\n"
     "    --enable-xml-output  Mit dieser Option erfolgt die gesamte Ausgabe des Quarn Installers im XML-Format. Beachten Sie, dass der Quarn Installer mit dieser Option Fehler nicht über den Exit-Code meldet. Der Exit-Code ist immer null, und alle Fehler werden in der XML-Ausgabe gemeldet.\n"
     "\n"
     "    --query-status       Mit dieser Option finden Sie heraus, ob der Quarn Installer aktiv ist. Sie erhalten entweder einen Exit-Code\n"
     "                         (0 - der Quarn Installer ist im Leerlauf, 1 - der Quarn Installer wird ausgeführt und ist beschäftigt) oder eine Ausgabe im XML-Format.\n"
     "\n"
     "    --check-updates      Mit dieser Option prüfen Sie auf dem Update-Server, ob Updates für Ihre Produktversion vorhanden sind.\n"
     "                         Es wird eine Liste der Versionen angezeigt, auf die Sie aktualisieren oder upgraden können.\n"
     "  Beispiel:\n"
     "    --select-product-id tilsem --check-updates\n"
     " (Sie müssen zuerst ein Produkt auswählen und dann angeben,\n"
     "  was Sie damit tun möchten.)\n"
     "\n"
     "    --no-daemon          Den Installationsvorgang im Vordergrund ausführen\n"
     "\n"
     "    --web-interface      Öffnet den webbasierten Installationsassistenten in einem Webbrowser.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Gibt den Pfad zu der SSL-Zertifikatsdatei an, die zum Schutz der Verbindungen verwendet werden soll.\n"
     "\n"
     "    --without-ssl        Gibt an, dass Verbindungen zum webbasierten Installationsassistenten nicht geschützt werden.\n"
     "\n"
     " Überschreiben der Ergebnisse der Betriebssystemerkennung:\n"
     "    --override-os-name <arg>\n"
     "                         Den erkannten Namen des Betriebssystems überschreiben\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Den erkannten Anbieter des Betriebssystems überschreiben\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Die erkannte Version des Betriebssystems überschreiben\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Die erkannte Architektur des Betriebssystems überschreiben\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Die erkannte Umgebung überschreiben (mögliche Werte sind 'dedicated', 'hx', 'vserver')\n"
     "\n"
     " Interaktive Benutzeroberflächen-Optionen:\n"
     "    --no-clear           Den Bildschirm beim Wechseln zwischen den Seiten des Assistenten nicht löschen\n"
     "\n"
     " Feedback-Steueroptionen:\n"
     "    --enable-feedback    Das automatische Senden von Berichten über Probleme bei Installation, Upgrade und anderen Vorgängen von Quarn an Brax starten.\n"
     "                         Diese Option gilt für ALLE weiteren Vorgänge mit Quarn.\n"
     "    --disable-feedback     Das automatische Senden von Berichten über Probleme bei Installation, Upgrade und anderen Vorgängen von Quarn an Brax beenden.\n"
     "                         Diese Option gilt für ALLE weiteren Vorgänge mit Quarn.\n"
     "\n"
     " Allgemeine Optionen:\n"
     "    --target <dir>       Das Verzeichnis, in dem die heruntergeladenen Dateien gespeichert werden müssen.\n"
     "\n"
     "    --notify-email <email>\n"
     "                         Mit dieser Option sendet Ihnen der Quarn Installer Statusberichte per E-Mail.\n"
     "                         Ein Bericht über den erfolgreichen Abschluss enthält eine Liste der installierten oder aktualisierten Pakete mit einem ausführlichen Protokoll.\n"
     "\n"
     "    --truncate-log       Die Protokolldatei beim Start des Quarn Installers leeren\n"
     "\n"
     "    --separate-log      Bei jedem Start des Quarn Installers eine neue Protokolldatei verwenden\n"
     "\n"
     "    --debug             Ausführliche Ausgabe in die Protokolldatei einschalten\n"
     "\n"
     "    --version            Die Version des Quarn Installers anzeigen\n"
     "\n"
     "    --usage,\n"
     "    --help               Diese Hilfeseite anzeigen\n"
     "\n"},
    {"usage40",
     " FreeBSD-spezifische Optionen:\n"
     "    --use-existing-ports\n"
     "                         FreeBSD-spezifische Option\n"
     "                         (Damit können Sie den Rechner für die Installation\n"
     "                         des Produkts vorbereiten.)\n"
     "\n"
     "    --cvsup-host <hostname>\n"
     "                         Hostname des CVS-Servers, von dem Updates für die\n"
     "                         FreeBSD Ports abgerufen werden\n"
     "\n"},
    {"user_canceled", "Vom Benutzer abgebrochen"},
    {"warning_old_patch_is_not_reinstalled",
     "Warnung: Sie haben einen Patch installiert, der neuer ist als der in der ausgewählten Installationsquelle verfügbare. Wenn der verfügbare Patch beim Aktualisieren der Produktkomponenten neu installiert oder nicht installiert wird, kann die Produktinstallation beschädigt werden. Damit das Produkt nach dem Update funktionsfähig ist, sollten Sie eine Installationsquelle mit den neuesten Patches angeben (z.B. die offizielle). Es wird empfohlen, die Installation abzubrechen und zu einer Installationsquelle mit den neuesten Updates zu wechseln."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Mit '--reinstall-patch' können Sie die Neuinstallation des alten Patches erzwingen."},
    {"warn_apt_cdrom_in_source",
     "Warnung: In der Liste der APT-Quellen wurden CD/DVD-Quellen gefunden.\n"
     "Dadurch kann der Quarn Installer hängen bleiben, wenn APT versucht, etwas von der CD/DVD zu installieren."},
    {"warn_deprecated_option", "Warnung: Die Option '%s' der Kommandozeile oder der Konfigurationsdatei ist veraltet."},
    {"webinterface_exit_by_timeout", " Der Quarn Installer wurde wegen längerer Inaktivität geschlossen."},
    {"wizard_cancel", "Installation abbrechen"},
    {"wizard_current_settings", "Gegenwärtige Einstellungen:"},
    {"wizard_invalid_input",
     "Um ein Element auszuwählen oder die Auswahl aufzuheben, geben Sie die entsprechende Nummer ein.\n"
     "Um eine Aktion auszuführen, geben Sie den entsprechenden Buchstaben ein.\n"
     "Bitte geben Sie eine Nummer oder einen Buchstaben ein: "},
    {"wizard_listed_only", "Bitte geben Sie eines der aufgelisteten Zeichen ein."},
    {"wizard_next", "Nächste Seite"},
    {"wizard_no_item_num", "In der Liste gibt es kein Element mit dieser Nummer."},
    {"wizard_no_such_file", "Datei oder Verzeichnis nicht vorhanden"},
    {"yesno_bottom",
     "Y) Ja;  N) Nein\n"
     "Geben Sie Y für Ja und N für Nein ein: "},
};

}  // namespace

// Only the passed catalog is changed; the table is constant and stays as it was, so the same rows
// can fill another catalog later. The signature matches that of fillCatalogErrors_de_DE, but of
// these two German fillers only this one supplies texts. A new general text needs just a new row
// with a key not yet used in the table; nothing in this function has to change. Two keys may share
// one text, as err_update_binindex and err_update_ports_binindex do, and a text may be empty, as
// for error_rep_none, which still has its own row.
void fillCatalogGeneral_de_DE(Messages::messages_rep& rep) {
    // No row count is passed and the table has no end marker, its last row being the ordinary
    // yesno_bottom, so the length has to come from the array type. The compiler sets that length
    // from the initializer: adding one row makes the array one longer without a number to update
    // here. Keep rows a real array for this reason; turned into a pointer, it would no longer
    // carry its length.
    assignMessages(rep, rows);
}
