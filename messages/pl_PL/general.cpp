// Polish texts of the general message set.
#include "messages/fillers.h"

namespace {

// Each row pairs a lookup key with its text. Keys must keep their exact spelling, including
// "installling_pkgs". Adjacent literals join into one text, so lines break only at a written \n,
// and a comma lost after a key would fuse key and text. Placeholders carry no position:
// err_pkg_downgrade takes package, target version, installed version, in that order. Leading and
// trailing spaces matter in fragments such as releases_upgrade_request1 and 2, which read as one
// sentence around a value. Rows aren't in byte order: "installing_pkglist" precedes
// "install_again" although '_' sorts before 'i', so a binary search by strcmp would miss keys.
const MessageText rows[] = {
    {"added_comps_by_deps", "Następujące komponenty zostaną zainstalowane, ponieważ wymagają ich wybrane komponenty:"},
    {"ask_customer_feedback",
     "Czy chcesz pomóc firmie Brax ulepszać produkty, wysyłając informacje \n"
     "o problemach z instalacją, podnoszeniem parametrów i innych?"},
    {"cancel_uninstallation", "Usuwanie zostało anulowane przez użytkownika."},
    {"checking_comps_status", "Wykrywanie zainstalowanych komponentów produktu."},
    {"checking_deps", "Sprawdzanie, czy zależności pakietów są rozwiązane."},
    {"check_system_packages", "Sprawdzanie zainstalowanych pakietów..."},
    {"components_allready_installed",
     "Masz już zainstalowaną najnowszą wersję produktów i wszystkich wybranych komponentów.\n"
     " Instalacja nie będzie kontynuowana."},
    {"components_atleast_one", "Aby kontynuować, musisz wybrać co najmniej jeden komponent."},
    {"components_deny_implicit_remove",
     "Aby usunąć ten komponent, musisz najpierw usunąć komponenty, których nie można usunąć pośrednio: "},
    {"components_install_also", "zainstalować lub podnieść parametry następujących komponentów: "},
    {"components_install_remove_them", "Czy chcesz to zrobić?"},
    {"components_page_body1", "Pokaż komponenty produktu:"},
    {"components_page_body2", "Wybierz komponenty %s, które chcesz zainstalować:"},
    {"components_page_body3", "Wybierz komponenty, które chcesz zainstalować:"},
    {"components_page_bottom_bottom_group", "Wpisz numer lub literę żądanego działania [L]: "},
    {"components_page_bottom_bottom_main", "Wpisz numer lub literę żądanego działania [N]: "},
    {"components_page_bottom_head_group",
     "(A) Zaznacz wszystkie, (D) Odznacz wszystkie,\n"
     "(L) Powrót do listy głównych komponentów,  (Q) \tAnuluj instalację\n"},
    {"components_page_bottom_head_main",
     "N) Następna strona; P) Wstecz;  Q) Anuluj instalację;\n"
     "A) Zaznacz wszystkie; D) Odznacz wszystkie;\n"},
    {"components_page_bottom_toggle_components", "Aby zaznaczyć lub odznaczyć komponent, wpisz jego numer;\n"},
    {"components_page_bottom_toggle_groups", "Wpisz numer, aby przełączyć komponent lub zobaczyć grupę;\n"},
    {"components_page_hdr", "Lista głównych komponentów"},
    {"components_page_hdr1", "Lista głównych komponentów dla "},
    {"components_page_num_selected", "%s z %s wybranych komponentów"},
    {"components_remove_also", "usunąć następujące komponenty: "},
    {"components_toggle_also", "Aby przełączyć stan tego komponentu, musisz także"},
    {"components_unmark_also", "odznaczyć następujące komponenty: "},
    {"confirm_reinstallation_of_old_patch",
     "Chcę ponownie zainstalować stary pakiet z poprawkami (usunięcie zaznaczenia tego pola pominie ponowną instalację)"},
    {"confirm_uninstallation", "Czy na pewno chcesz usunąć %s?"},
    {"confirm_uninstallation_title", "Usuwanie %s"},
    {"deploying_prodports", "Rozpakowywanie portów produktu..."},
    {"deploying_sysports", "Rozpakowywanie archiwum portów FreeBSD..."},
    {"deps_long_report",
     "Wystąpiły także inne problemy. Szczegóły znajdziesz\n"
     "w pliku logu: %s.\n"},
    {"deps_report_head", "Następujące problemy mogą spowodować niepowodzenie instalacji:"},
    {"diskspace_page_bottom",
     "N) Następna strona; P) Wstecz; Q) Anuluj instalację\n"
     "Wybierz działanie [N]: "},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"diskspace_page_hdr", "Ustalanie ilości wolnego miejsca na dysku"},
    {"diskspace_page_need_free", "Musisz zwolnić %.2f Mb.\n"},
    {"diskspace_page_required_in_dirs", "Wymagana ilość miejsca na dysku w katalogach:\n"},
    {"diskspace_page_total_required", "Wymagania w sumie: %.2f Mb, dostępne %.2f Mb.\n"},
    {"downloading_ports_index", "Próba pobrania indeksu portów..."},
    {"download_completed", "zakończone."},
    {"download_done", "zostało zakończone."},
    {"download_ext_catalog_feed", "Pobieranie kanału katalogu rozszerzeń..."},
    {"download_file", "Pobieranie pliku "},
    {"dpkg_register_new_arch", "Rejestrowanie obsługi architektury %s"},
    {"error_rep_again", "Spróbuj ponownie zainstalować pakiety później."},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "Z pomocą techniczną można się skontaktować w następujący sposób:\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Wyślij wiadomość e-mail na adres\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Wyślij zgłoszenie przez formularz online pod adresem\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Zadzwoń pod numer \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "Rozwiąż ten problem i spróbuj ponownie zainstalować pakiety.\n"
     "Jeśli nie możesz samodzielnie rozwiązać problemu, skontaktuj się z pomocą techniczną produktu."},
    {"error_supp_need", "Skontaktuj się z pomocą techniczną produktu."},
    {"error_supp_none", "Rozwiąż ten problem i spróbuj ponownie zainstalować pakiety."},
    {"error_sys_broken", "Uwaga! Twoje oprogramowanie może nie działać."},
    {"error_sys_stable", "Nie wszystkie pakiety zostały zainstalowane."},
    {"error_sys_unsure",
     "Uwaga! Nie wszystkie pakiety zostały zainstalowane.\n"
     "Sprawdź, czy usługi systemu działają."},
    {"err_apt_reference",
     "Ostrzeżenie: Plik konfiguracyjny Instalatora Quarn zawiera błędne odwołanie\n"
     "do repozytorium pakietów APT. Z tego powodu to repozytorium nie będzie duplikowane."},
    {"err_chk_md5", "Nie udało się obliczyć sumy kontrolnej pliku "},
    {"err_comp_version", "Błąd: Nie udało się wykryć wersji zainstalowanego komponentu "},
    {"err_dep_from_pkg_unresolved",
     "%s: Nie znaleziono odpowiednich rozwiązań\n"
     "dla zależności \"%s\".\n"},
    {"err_downl_ports_index", "Ostrzeżenie: nie udało się pobrać indeksu portów."},
    {"err_get_free_space", "Uwaga! Nie udało się ustalić ilości wolnego miejsca na dysku: "},
    {"err_hxagent_connect", "Ostrzeżenie: Nie udało się połączyć z HXAgent."},
    {"err_hxagent_connect_rsn", "Uwaga! Nie udało się połączyć z HXAgent: "},
    {"err_hxagent_resp", "Ostrzeżenie: otrzymano niepoprawną odpowiedź od HXAgent."},
    {"err_no_librpm", "Błąd: Nie udało się zainstalować pakietów RPM bez librpm."},
    {"err_no_packages", "Nie określono, które pakiety mają zostać zainstalowane."},
    {"err_no_pagers", "Ostrzeżenie: Nie udało się znaleźć narzędzi 'less' ani 'more'."},
    {"err_pkg_clash", "Pakiety \"%s\" i \"%s\" nie mogą być zainstalowane jednocześnie"},
    {"err_pkg_depconfl", "ponieważ \"%s\" jest w konflikcie z \"%s\"."},
    {"err_pkg_downgrade",
     "Nie udało się obniżyć wersji pakietu '%s' do wersji %s:\n"
     "  obecnie zainstalowana jest wersja %s."},
    {"err_pkg_fileconfl", "z powodu konfliktu z plikiem \"%s\""},
    {"err_port_mtime", "Nie udało się odczytać czasu utworzenia portu z "},
    {"err_rc_param", "Uwaga! W pliku konfiguracyjnym rc Instalatora Quarn jest nieznany parametr:\n"},
    {"err_read_node_ezlist", "Ostrzeżenie: nie udało się odczytać listy szablonów z węzła."},
    {"err_read_port_options", "Ostrzeżenie: nie udało się odczytać domyślnych opcji portu "},
    {"err_read_prodsinfo", "Nie udało się odczytać informacji o produkcie z pliku "},
    {"err_rm_tmpdir", "Uwaga! Nie udało się usunąć katalogu tymczasowego "},
    {"err_send_mail", "Ostrzeżenie: Nie udało się wysłać raportu z instalacji pocztą e-mail."},
    {"err_set_port_options", "Ostrzeżenie: nie udało się ustawić opcji portu "},
    {"err_set_proxyvar", "Ostrzeżenie: Nie udało się ustawić zmiennej środowiska http_proxy."},
    {"err_stat_file", "Nie udało się uzyskać informacji o pliku %s: %s"},
    {"err_update_binindex", "Ostrzeżenie: nie udało się zaktualizować indeksu binarnego."},
    {"err_update_pkg_dbase", "Ostrzeżenie: Nie udało się zaktualizować bazy danych pakietów."},
    {"err_update_ports_binindex", "Ostrzeżenie: nie udało się zaktualizować indeksu binarnego."},
    {"examine_perform", "Uruchamianie modułów sprawdzających komponenty..."},
    {"examine_postsetup", "Sprawdzanie komponentów po aktualizacji"},
    {"examine_presetup", "Sprawdzanie komponentów przed aktualizacją"},
    {"examine_skip_yesno",
     "Kontynuowanie instalacji lub podnoszenia parametrów bez rozwiązania znalezionych problemów może uszkodzić dane.\n"
     " \n"},
    {"examine_unpassed", "Sprawdzanie komponentów wykryło co najmniej jeden ważny problem:"},
    {"ezlist_to_install", "W kontenerze zostaną zainstalowane następujące szablony:"},
    {"ezlist_to_upgrade", "Następujące szablony w kontenerze będą miały podniesione parametry:"},
    {"freebsd_configurator_remove_packages", "Usuwanie niepotrzebnych pakietów z systemu."},
    {"gen_ports_index", "Tworzenie pliku indeksu portów. Ta operacja może potrwać do godziny."},
    {"goto_webinterface_url",
     "\n"
     "Interfejs sieciowy jest uruchomiony.\n"
     "  Odwiedź %s w twojej przeglądarce.\n"
     "\n"},
    {"hello_page_body1",
     "Ten kreator poprowadzi cię przez proces instalacji lub podnoszenia parametrów. Przed\n"
     "instalacją lub podniesieniem parametrów produktów Brax wykonaj kopię zapasową danych."},
    {"hello_page_body2",
     "Aby rozpocząć instalację lub podnoszenie parametrów, naciśnij N, a następnie Enter.\n"
     "Aby zamknąć instalator, naciśnij Q, a następnie Enter."},
    {"hello_page_body3",
     "------ WAŻNE ------\n"
     "\n"
     "* Przed instalacją lub podniesieniem parametrów produktów Brax wykonaj kopię zapasową danych.\n"
     "\n"
     "* Nową instalację produktów należy wykonywać wyłącznie na czystych serwerach. W przypadku nowych instalacji powinien być zainstalowany tylko system operacyjny z obsługą sieci. Zorvandel nie ponosi odpowiedzialności za szkody wynikłe z instalacji produktów na serwerze, na którym znajduje się cokolwiek innego niż świeża instalacja systemu operacyjnego, dla którego przeznaczona była instalacja produktu.\n"
     "\n"
     "Korzystając z tego kreatora, zgadzasz się na warunki opisane na stronie\n"
     "https://www.example.com/legal/terms-of-use/ oraz na warunki Umowy licencyjnej użytkownika końcowego Quarn."},
    {"hello_page_bottom",
     "N) Następna strona;  Q) Anuluj instalację\n"
     "Wybierz działanie [N]: "},
    {"hello_page_hdr", "Witamy w kreatorze instalacji i podnoszenia parametrów Quarn!"},
    {"hostname_check_failed",
     "Nazwa hosta musi wskazywać na poprawny adres IP serwera, chyba że używasz translacji adresów sieciowych (NAT).\n"
     "\n"
     "Zamknij Instalator Quarn, rozwiąż problem z rozpoznawaniem nazwy hosta,\n"
     "a następnie spróbuj ponownie zainstalować.\n"
     "\n"
     "Możesz pominąć sprawdzenie nazwy hosta i kontynuować instalację, jednak\n"
     "w takim przypadku instalator nie może zagwarantować pomyślnej instalacji.\n"
     "Czy chcesz kontynuować?"},
    {"hxagent_new_packages", "W kontenerze zostaną zainstalowane następujące nowe pakiety:"},
    {"hxagent_ready", "Pomyślnie połączono z HXAgent."},
    {"hxagent_succeed", "HXAgent pomyślnie zainstalował pakiety."},
    {"hxagent_using", "Wykryto Halvenzia kontenery. Próbuję połączyć się z HXAgent..."},
    {"ignored_hostname_chk",
     "Ostrzeżenie: Sprawdzenie nazwy hosta nie powiodło się.\n"
     "%s\n"
     "Nazwa hosta musi wskazywać na poprawny adres IP serwera, z wyjątkiem przypadków, gdy używasz translacji adresów sieciowych (NAT).\n"
     "Instalator będzie kontynuował instalację z pominięciem sprawdzenia nazwy hosta, jednak istnieje ryzyko, że produkt nie zostanie poprawnie zainstalowany.\n"
     "\n"},
    {"indexing_prod_ports", "Dodawanie opisów portów produktu do indeksu portów..."},
    {"installing_pkglist", "Instalowanie następujących pakietów:"},
    {"installing_using_ez", "Instalowanie wybranego komponentu przy użyciu szablonów EZ."},
    {"installling_pkgs", "Instalowanie pakietów"},
    {"install_again",
     "Informacja: Podczas instalowania pakietów przez Instalator Quarn została wydana nowa kompilacja produktu.\n"
     "Czy chcesz ją zainstalować?"},
    {"install_cvsup", "Instalowanie narzędzia cvsup..."},
    {"install_error", "Podczas instalacji wystąpiły błędy."},
    {"install_install_package", "Instalowanie pakietu "},
    {"install_install_port", "Instalowanie portu "},
    {"install_ok", "Zmiany zostały pomyślnie wprowadzone."},
    {"install_portupgrade", "Instalowanie narzędzia portupgrade..."},
    {"install_remove", "Usuwanie pakietu "},
    {"install_start", "Wprowadzanie zmian w systemie"},
    {"install_upgrade_port", "Podnoszenie parametrów portu "},
    {"insttypes_page_body", "Typy instalacji produktu:"},
    {"insttypes_page_bottom",
     "N) Kontynuuj instalację z wybranym typem; P) Przejdź do poprzedniej strony; Q) Anuluj instalację;\n"
     "L) Zobacz lub zmień komponenty zaznaczone do instalacji;\n"
     "Aby wybrać typ instalacji lub inny produkt, wpisz odpowiedni numer;\n"
     "Wybierz działanie [N]: "},
    {"insttypes_page_hdr", "Wybierz typ instalacji"},
    {"insttypes_page_hdr1", "Wybierz typ instalacji dla %s"},
    {"kernel_in_install_list", "Wymagana jest instalacja nowego jądra.\n"},
    {"kernel_update_question",
     "Czy chcesz zainstalować nowe jądro systemu?\n"
     "Po instalacji nowego jądra trzeba będzie ponownie uruchomić system."},
    {"major_updates_skipped",
     "Dostępne aktualizacje nie zostały zainstalowane, ponieważ są to główne aktualizacje, a ich\n"
     "instalacja w trybie wsadowym jest zabroniona przez obecnie zastosowaną opcję\n"
     " --disable-major-updates (wyłącz główne aktualizacje).\n"},
    {"message_enter_url", "Wpisz URL: "},
    {"message_press_enter", "(naciśnij Enter, aby kontynuować)"},
    {"mirroring_mode_is_deprecated",
     "Funkcja duplikacji może zostać usunięta z przyszłych wersji Instalatora Quarn.\n"
     "Odwiedź https://kb.example.com/article/1001, aby dowiedzieć się, jak skonfigurować serwery lustrzane przy użyciu narzędzia rsync."},
    {"Mordival", "Instalator Quarna"},
    {"need_also_message", "Wybrane komponenty będą wymagały instalacji pakietów z następujących komponentów: \n"},
    {"need_also_remove_message", "Wybrane komponenty będą wymagały usunięcia pakietów z następujących komponentów: \n"},
    {"new_build_avail", "Ostrzeżenie: Na serwerze jest dostępna nowa kompilacja produktu."},
    {"not_canceled_yet", "Nie udało się zatrzymać procesu działającego w tle. Zadanie jest w toku."},
    {"no_base_ez", "Ostrzeżenie: w węźle nie znaleziono szablonu EZ dla komponentu podstawowego."},
    {"no_ports_index", "W systemie nie znaleziono indeksu portów."},
    {"options_page_body1", " komponentów wybranych do instalacji wymaga określenia pewnych ustawień.\n"},
    {"options_page_body2", "Parametry komponentów %s wymagają określenia.\n"},
    {"options_page_body3", "Teraz musisz określić każdy parametr, o który zostaniesz zapytany.\n"},
    {"options_page_body4", "Parametry wszystkich komponentów zostały już określone.\n"},
    {"options_page_body5",
     "\n"
     "Komponent '%s': wszystkie wymagane parametry zostały określone.\n"
     "\n"
     "R) Określ ponownie wprowadzone wartości; N) Przejdź dalej\n"
     "Wybierz działanie [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Komponent: %s\n"
     "\n"},
    {"options_page_body7", "Wpisz numer, aby wybrać pozycję [%s]: "},
    {"options_page_bottom",
     "N) Zacznij określać parametry wszystkich komponentów,\n"
     "L) Powrót do listy głównych komponentów, Q) Anuluj instalację\n"
     "Wybierz działanie [N]: "},
    {"options_page_bottom2",
     "N) Zacznij określać parametry wszystkich komponentów;\n"
     "U) Określ tylko nieokreślone parametry;\n"
     "L) Powrót do listy głównych komponentów; Q) Anuluj instalację\n"
     "Wybierz działanie [N]: "},
    {"options_page_bottom3",
     "R) Określ ponownie parametry wszystkich komponentów;\n"
     "N) Pomiń określanie parametrów;\n"
     "L) Powrót do listy głównych komponentów; Q) Anuluj instalację\n"
     "Wybierz działanie [N]: "},
    {"options_page_hdr", "Określanie parametrów komponentów"},
    {"options_select_all_IPs", "Użyj wszystkich adresów IP"},
    {"os_win2003_not_supported",
     "Windows Server 2003 nie jest już obsługiwany przez Quarn. Zalecamy używanie nowszych wersji systemu operacyjnego zgodnie z naszą polityką cyklu życia (https://kb.example.com/article/1002)."},
    {"packages_install_kernel", "Ostrzeżenie: należy zainstalować nowe jądro systemu."},
    {"packages_no_reqpackages", "Do instalacji wybranych komponentów nie są wymagane żadne dodatkowe pakiety."},
    {"packages_page_body1", "Są "},
    {"packages_page_body2",
     " pakietów wymaganych do prawidłowego działania produktu, których nie znaleziono w systemie.\n"
     "\n"},
    {"packages_page_body3", "Są "},
    {"packages_page_body4",
     " pakiety, które muszą mieć podniesione parametry,\n"
     "aby zainstalować produkt.\n"},
    {"packages_page_body5", "Są "},
    {"packages_page_body6", " pakiety, które są zainstalowane, ale zostaną usunięte.\n"},
    {"packages_page_body7", "Całkowity rozmiar pakietów systemowych, które pobierze Instalator Quarn, wynosi: "},
    {"packages_page_body8", "Bieżące źródło pakietów systemowych to "},
    {"packages_page_body9", "Pakiety będą przechowywane w "},
    {"packages_page_bottom",
     "N) Zainstaluj pakiety;\n"
     "S) Pokaż listę pakietów; L) Powrót do listy głównych komponentów;\n"
     "Q) Anuluj instalację; \n"
     "Wybierz działanie [N]: "},
    {"packages_page_hdr", "Przygotowywanie systemu do instalacji produktu"},
    {"packages_reqpackages", "Lista standardowych pakietów wymaganych do instalacji produktu\n"},
    {"pkg_select_depend", "    \"%s\" z \"%s\""},
    {"pkg_select_reason", "Pakiet \"%s\" został wybrany z powodu następujących zależności:"},
    {"ports_cvsup_file_exist", "Nadpisać istniejący '/usr/local/etc/supfile'?"},
    {"ports_default_sites", "Użyj domyślnych witryn"},
    {"ports_donot_update", "Nie aktualizuj portów"},
    {"ports_dont_touch",
     "Zalecamy użycie migawki portów dostarczonej z tą wersją produktu\n"
     "z następujących powodów: dla tej migawki dostępne są prekompilowane\n"
     "pakiety binarne systemu, co skraca czas instalacji produktu;\n"
     "Produkt był testowany na tej migawce i nie gwarantujemy, że\n"
     "będzie działał poprawnie na innych migawkach portów.\n"
     "\n"
     "Czy nadal chcesz używać zainstalowanych portów?"},
    {"ports_do_csvup", "Czy chcesz zaktualizować kolekcję portów?"},
    {"ports_enter_cvs_host", "Wpisz nazwę hosta lub adres IP serwera repozytorium portów"},
    {"ports_enter_fileurl", "Wpisz nazwę pliku lub URL archiwum portów"},
    {"ports_enter_urls_sep_by_spaces", "Podaj adresy URL oddzielone odstępami"},
    {"ports_page_body1", "URL lub ścieżka lokalna do archiwum kolekcji portów FreeBSD:"},
    {"ports_page_body15", "Rozpakuj kolekcję portów FreeBSD do następującego katalogu:"},
    {"ports_page_body2", "Zastąp domyślne położenie plików dystrybucyjnych następującym (URL lub ścieżka lokalna):"},
    {"ports_page_body3", "Aktualizacja portów:"},
    {"ports_page_bottom1", "N) Następna strona; P) Wstecz;  Q) Anuluj instalację\n"},
    {"ports_page_bottom2", "S) Zmień źródło kolekcji portów;\n"},
    {"ports_page_bottom3",
     "M) Ustaw witrynę główną;\n"
     "U) Ustawienia aktualizacji portów;\n"
     "\n"
     "Wybierz działanie [N]: "},
    {"ports_page_hdr", "Wybierz źródło aktualizacji systemu"},
    {"ports_update_by", "Aktualizuj porty przez "},
    {"prep_ports", "Przygotowywanie portów do instalacji produktu:"},
    {"press_enter_to_exit", "Naciśnij ENTER, aby zakończyć ..."},
    {"process_apt_get_update", "Synchronizowanie plików indeksów pakietów Debian APT..."},
    {"process_clean_space", "Usuwanie plików tymczasowych..."},
    {"process_collecting_error_details", "Zbieranie szczegółów błędu do pliku logu..."},
    {"process_configure_zypper_sources", "Konfigurowanie źródeł zypper..."},
    {"process_done", "gotowe"},
    {"process_failed", "niepowodzenie"},
    {"process_install_patches", "Instalowanie łat..."},
    {"process_patches_installed", "Łaty zostały pomyślnie zainstalowane."},
    {"process_restore_zypper_sources", "Przywracanie źródeł zypper..."},
    {"process_update_yum", "Próba aktualizacji narzędzia Yum..."},
    {"progress_stage_download", "Pobieranie pakietów"},
    {"progress_stage_init", "Uruchomiono Instalator Quarn"},
    {"progress_stage_prep", "Przygotowywanie systemu"},
    {"progress_stage_resolv", "Rozwiązywanie zależności pakietu"},
    {"proxy_auth", " Uwierzytelniaj się na proxy jako użytkownik "},
    {"proxy_enter_host", "Wpisz nazwę hosta proxy (pusty ciąg oznacza brak proxy)"},
    {"proxy_enter_password", "Wpisz hasło"},
    {"proxy_enter_port", "Wpisz numer portu proxy"},
    {"proxy_enter_username", "Wpisz nazwę użytkownika (pusty ciąg oznacza, że autentykacja nie jest wymagana)"},
    {"proxy_no_auth", " Nie używaj autentykacji proxy."},
    {"proxy_no_proxy", " Nie używaj proxy."},
    {"proxy_page_body",
     "Jeśli znajdujesz się za zaporą sieciową i używasz proxy HTTP, podaj poniżej serwer proxy. Jeśli proxy wymaga autentykacji, wybierz \"Użyj autentykacji\"\n"
     "i podaj nazwę użytkownika i hasło"},
    {"proxy_page_bottom",
     "N) Następna strona; P) Wstecz;  Q) Anuluj instalację;\n"
     "S) Wybierz serwer proxy; A) Użyj autentykacji;\n"
     "Wybierz wymagane działanie [N]: "},
    {"proxy_page_hdr", "Konfiguracja proxy HTTP"},
    {"proxy_proxy_host", " Użyj proxy pod adresem host:port "},
    {"question_continue", "Czy chcesz kontynuować?"},
    {"reading_node_ezlist", "Odczytywanie listy szablonów EZ dostępnych w węźle..."},
    {"reading_vps_ezlist", "Odczytywanie listy szablonów zainstalowanych w kontenerze."},
    {"read_dir_pkginfo", "Odczytywanie informacji o pakietach z katalogu %s..."},
    {"read_dir_pkglist", "Odczytywanie listy pakietów z katalogu "},
    {"read_system_packages", "Pobieranie informacji o zainstalowanych pakietach... "},
    {"releases_no_avail",
     "Instalacja nie będzie kontynuowana, ponieważ twój system operacyjny\n"
     "\"%s\" nie jest obsługiwany.\n"
     "\n"
     "Pełną listę obsługiwanych systemów operacyjnych znajdziesz na stronie\n"
     "https://www.example.com/products/system-requirements/.\n"},
    {"releases_no_selected", "Nie wybrano żadnej wersji."},
    {"releases_page_body", "Dostępne są następujące wersje produktów:"},
    {"releases_page_bottom",
     "N) Przejdź do następnej strony; P) Przejdź do poprzedniej strony; Q) Anuluj instalację\n"
     "Aby wybrać wersję, wpisz jej numer;\n"
     "Wybierz działanie [N]: "},
    {"releases_page_hdr", "Wybierz żądane produkty i ich wersje"},
    {"releases_reporter_list_empty", "Brak odpowiednich wersji produktu"},
    {"releases_reporter_no_updates", "Brak aktualizacji. Masz aktualne wersje zainstalowanych komponentów"},
    {"releases_upgrade_request1", "Masz wersję produktu "},
    {"releases_upgrade_request2",
     " zainstalowane.\n"
     "Czy chcesz podnieść parametry?"},
    {"removed_comps_by_deps",
     "Następujące komponenty zostaną usunięte, ponieważ są w konflikcie z komponentami wybranymi do instalacji lub wymagają komponentów wybranych do usunięcia:"},
    {"retype_password", "Wpisz ponownie hasło: "},
    {"searching_need_pkgs", "Ustalanie pakietów, które muszą zostać zainstalowane."},
    {"select_item_number", "Aby wybrać pozycję, wpisz jej numer"},
    {"source_enter_path", "Określ ścieżkę bezwzględną do pliku .inf3"},
    {"source_enter_target", "Określ ścieżkę do katalogu, w którym będą przechowywane pobrane pakiety produktu"},
    {"source_enter_url", "Określ URL katalogu, w którym znajduje się plik .inf"},
    {"source_from_local", "Nośnik lokalny"},
    {"source_from_network", "Inna witryna sieciowa"},
    {"source_from_quarn", "Serwer Brax"},
    {"source_page_body",
     "Produkty można zainstalować z dowolnego z następujących źródeł:\n"
     "\n"
     " * Nośnik lokalny\n"
     " * Oficjalny serwer Brax\n"
     " * Inna witryna sieciowa\n"},
    {"source_page_bottom",
     "N) Następna strona; P) Wstecz;  Q) Anuluj instalację\n"
     "S) Zmień źródło; T) Zmień katalog docelowy;\n"
     "Wybierz działanie i naciśnij ENTER [N]: "},
    {"source_page_hdr", "Wybierz źródło oprogramowania produktu"},
    {"source_product_source", " Instaluj produkty z "},
    {"source_select_source",
     "Określ położenie pakietów dystrybucyjnych produktu:\n"
     "(1) Nośnik lokalny, (2) Oficjalny serwer aktualizacji Quarn, (3) Inny serwer: "},
    {"source_system_source", " Instaluj wymagane pakiety systemowe z "},
    {"source_target_dir", "Przechowuj pobrane pliki w: "},
    {"status_busy", "Inna instancja Instalatora Quarn jest już uruchomiona."},
    {"status_daemon_launched", "Uruchomiono demona Instalatora Quarn."},
    {"status_daemon_launch_error",
     "Nie udało się uruchomić serwera WWW. Sprawdź przyczynę w pliku logu Instalatora Quarn."},
    {"status_locked_by_another", "Operacja aktualizacji została zablokowana przez inny proces aktualizacji."},
    {"status_not_locked", "Instalator Quarn nie jest uruchomiony."},
    {"std_tmpl_detected",
     "Ostrzeżenie: nie udało się zainstalować produktu przy użyciu szablonów EZ, ponieważ w kontenerze znaleziono szablony standardowe."},
    {"strong_yesno_bottom", "Wpisz Yes albo No: \n"},
    {"system_native_pkg_managers_disabled",
     "Używanie natywnych menedżerów pakietów (takich jak yum i zypper) nie jest obsługiwane\n"
     "przez instalowany produkt.\n"},
    {"updating_pkg_dbase", "Aktualizowanie bazy danych pakietów przy użyciu narzędzia pkgdb..."},
    {"updating_ports", "Aktualizowanie portów przy użyciu narzędzia cvsup..."},
    {"updating_ports_binindex", "Aktualizowanie binarnego indeksu portów."},
    {"upgrade_from_not_supported_versions",
     "Możesz podnieść parametry %s tylko do wersji %s lub wcześniejszej. Jeśli chcesz podnieść parametry do najnowszej wersji, zapoznaj się z następującym artykułem: %s"},
    {"usage10",
     "Użycie: zorvandel_installer [OPTIONS]\n"
     "\n"
     " Źródło aktualizacji produktów i systemu operacyjnego:\n"
     "  --source <URL lub ścieżka absolutna>\n"
     "                         URL (http://mirror.example.com/) lub ścieżka absolutna do katalogu\n"
     "                         z plikiem .inf3 najwyższego poziomu (products.inf3 lub versions.inf3) na dysku twardym.\n"
     "  Przykłady:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         Nie używaj aktualizacji systemu operacyjnego dostarczanych z Quarn i innymi produktami\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Określ dodatkowe źródło pakietów.\n"
     "                         Możesz podać jeden z następujących typów źródeł: repodata, directory.\n"
     "                         Ta opcja jest przestarzała. Używasz jej na własne ryzyko.\n"
     "  Przykłady:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Pokaż możliwe typy źródeł dla --add-source\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Pokaż skonfigurowane dodatkowe źródła\n"
     "\n"
     " Opcje serwera proxy:\n"
     "    --proxy-host <host>  Jeśli używasz serwera proxy lub zapory sieciowej, podaj tą opcją\n"
     "                         nazwę domenową lub adres IP serwera proxy.\n"
     "\n"
     "    --proxy-port <port>  Domyślny port połączenia z serwerem proxy to 3128.\n"
     "                         Jeśli twój serwer proxy używa innego portu, podaj go tą opcją.\n"
     "\n"
     "    --proxy-user <user>  Ustaw nazwę użytkownika do autoryzacji na serwerze proxy\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Ustaw hasło do autoryzacji na serwerze proxy\n"
     "\n"
     " Wybór wersji produktu:\n"
     "    --select-product-id <product id>\n"
     "                         Wybierz produkt, podając jego ID. Aby zobaczyć listę wszystkich\n"
     "                         obsługiwanych ID produktów, użyj opcji --show-all-releases.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         Użyj tej opcji, aby określić wersję produktu, którą chcesz\n"
     "                         zainstalować lub której właściwości chcesz obejrzeć.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Wybierz najnowszą wersję produktu dostępną dla twojego systemu operacyjnego\n"
     "\n"
     "    --select-release-current\n"
     "                         Wybierz tę samą wersję produktu, która jest zainstalowana na serwerze\n"
     "\n"
     "    --tier               Ogranicz dostępne wersje produktów do najnowszych wersji\n"
     "                         z wybranych poziomów publikacji. Możesz podać kilka poziomów,\n"
     "                         oddzielając je przecinkiem.\n"
     "                         Na przykład: --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Nie filtruj dostępnych wersji produktów według ich poziomów.\n"
     "                         Od wersji Instalatora Quarn 3.11 każda wersja produktu\n"
     "                         jest przypisana do jednego lub kilku poziomów publikacji.\n"
     "                         Domyślnie pokazywana jest tylko najnowsza wersja z poziomu \"stable\"\n"
     "                         i obecnie zainstalowana wersja produktu.\n"
     "                         Możesz użyć tej opcji, aby pracować z Instalatorem bez nowego schematu poziomów publikacji.\n"
     "\n"
     " Opcje wyboru komponentów:\n"
     "    --installation-type <type name>\n"
     "                         Zainstaluj predefiniowany zestaw komponentów.\n"
     "                         Tej opcji można użyć tylko przy instalacji produktu. Nie jest dostępna,\n"
     "                         jeśli wersja produktu jest już zainstalowana na serwerze.\n"
     "\n"
     "    --install-component <component id>\n"
     "                         Zainstaluj komponent produktu o podanym identyfikatorze\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         Usuń komponent produktu o podanym identyfikatorze\n"
     "\n"
     "    --install-everything\n"
     "                         Zainstaluj wszystkie komponenty wybranej wersji produktu\n"
     "\n"
     "    --remove-everything\n"
     "                         Usuń wszystkie komponenty wybranej wersji produktu\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         Podnieś parametry wszystkich zainstalowanych komponentów wybranej wersji produktu\n"
     "\n"
     " Kolejność opcji wyboru produktu, wersji i komponentów ma znaczenie.\n"
     " Należy ich używać w następującej kolejności:\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component lub --install-everything lub--upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Zablokuj instalację głównych aktualizacji w trybie wsadowym.\n"
     "                         Gdy ta opcja jest włączona, można instalować tylko łaty.\n"
     "                         Domyślnie ta opcja jest wyłączona.\n"
     "\n"
     " Opcje instalatora:\n"
     "    --allow-kernel-install\n"
     "                         Zezwól na podniesienie parametrów jądra. Domyślnie Instalator Quarn\n"
     "                         nie podnosi parametrów jądra.\n"
     "                         Instalator Quarn instaluje nowe jądra w systemie, zachowując starsze jądro,\n"
     "                         aby można było w każdej chwili do niego powrócić.\n"
     "\n"},
    {"usage20",
     "    --install-system-only (--instaluj-tylko-system)\n"
     "                         Zainstaluj tylko pakiety systemowe wymagane do instalacji\n"
     "                         produktu. Nie instaluj pakietów produktu.\n"
     "\n"},
    {"usage30",
     "    --no-space-check     Instaluj pakiety nawet przy braku miejsca na dysku.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Nie uruchamiaj skryptów sprawdzających stan środowiska,\n"
     "                         w tym kontroli produktu przed podniesieniem parametrów, która wykrywa\n"
     "                         problemy mogące wystąpić po podniesieniu parametrów.\n"
     "                         Ta opcja jest przeznaczona do użytku w trybie\n"
     "                         nienadzorowanym Instalatora Quarn i nie jest zalecana\n"
     "                         w innych trybach.\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         Zmień ustawienie komponentu produktu.\n"
     "                         Aby zobaczyć listę wszystkich dostępnych ustawień, użyj\n"
     "                         opcji --show-options.\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         Określ liczbę ponownych prób niektórych operacji pobierania.\n"
     "\n"
     " Użyj następujących opcji do wyboru i instalacji pakietów\n"
     " oraz konfiguracji serwerów lustrzanych:\n"
     "    --show-releases      Użyj tej opcji, aby odzyskać listę dostępnych\n"
     "                         wersji produktu dla systemu operacyjnego, w którym\n"
     "                         uruchomiono Instalator Quarn. Otrzymasz\n"
     "                         listę identyfikatorów wersji publikacji i ich\n"
     "                         opisów. Identyfikatory wersji publikacji są tym,\n"
     "                         czego będziesz potrzebować.\n"
     "\n"
     "    --show-all-releases  Ta opcja pokazuje wszystkie wersje produktów dostępne na\n"
     "                         oficjalnym serwerze aktualizacji produktów. ID produktów\n"
     "                         są wymienione w pierwszej kolumnie, ID wersji\n"
     "                         produktów w drugiej kolumnie, a nazwy\n"
     "                         produktów w trzeciej kolumnie.\n"
     "\n"
     "    --show-os-list       Użyj tej opcji, aby sprawdzić, w których systemach operacyjnych\n"
     "                         może działać wybrana wersja produktu.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Pokaż nazwy predefiniowanych zestawów komponentów\n"
     "                         dla wybranego produktu.\n"
     "\n"
     "    --show-components    Użyj tej opcji, aby uzyskać informacje o\n"
     "                         komponentach dostępnych dla wybranej wersji produktu.\n"
     "                         Zostaną wyświetlone opisy i nazwy komponentów.\n"
     "                         Nazwy komponentów należy podawać przy\n"
     "                         wyborze dodatkowych komponentów do instalacji.\n"
     "\n"
     "    --show-options       Tej opcji można użyć tylko z opcją --show-components.\n"
     "                         Użyj jej, jeśli chcesz zobaczyć dostępne\n"
     "                         ustawienia instalacji.\n"
     "\n"
     "    --show-packages      Pokaż dodatkowe pakiety wymagane do instalacji\n"
     "                         wybranych komponentów.\n"
     "\n"
     "    --mirror-os <id>     Ta opcja włącza funkcję duplikacji w\n"
     "                         Instalatorze Quarn. Jeśli chcesz duplikować\n"
     "                         wersje produktów dla różnych systemów operacyjnych,\n"
     "                         podaj tę opcję dla każdego systemu operacyjnego.\n"
     "\n"
     "    --reinstall-patch    Wymuś ponowną instalację łat dla wszystkich wybranych produktów.\n"
     "\n"
     " Opcje współpracy z innym oprogramowaniem:\n"
     "    --enable-xml-output  Użyj tej opcji, aby wszystkie dane wyjściowe\n"
     "                         Instalatora Quarn były w formacie XML. Ta opcja\n"
     "                         nie pozwala Instalatorowi Quarn zgłaszać\n"
     "                         błędów kodem wyjścia. Kod wyjścia jest zawsze zerowy,\n"
     "                         a wszystkie błędy są zgłaszane w danych wyjściowych XML.\n"
     "\n"
     "    --query-status       Użyj tej opcji, aby sprawdzić, czy Instalator Quarn\n"
     "                         jest aktywny. Zwraca kod\n"
     "                         wyjścia (0 - Instalator Quarn jest bezczynny,\n"
     "                         1 - Instalator Quarn działa i jest zajęty)\n"
     "                         lub dane wyjściowe w formacie XML.\n"
     "\n"
     "    --check-updates      Użyj tej opcji, aby sprawdzić na serwerze aktualizacji\n"
     "                         aktualizacje dla twojej wersji produktu.\n"
     "                         Zostanie wyświetlona lista wersji, do których możesz\n"
     "                         zaktualizować produkt lub podnieść jego parametry.\n"
     "  Przykład:\n"
     "    --select-product-id tilsem --check-updates\n"
     " (najpierw należy wybrać produkt, a \n"
     "  następnie określić, co chcesz z nim zrobić.)\n"
     "\n"
     "    --no-daemon          Wykonaj proces instalacji na pierwszym planie\n"
     "\n"
     "    --web-interface      Otwiera kreator instalacji przez WWW\n"
     "                         w przeglądarce internetowej.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Określa ścieżkę do pliku certyfikatu SSL, który\n"
     "                         ma być użyty do zabezpieczenia połączeń.\n"
     "\n"
     "    --without-ssl        Określa, że połączenia z kreatorem instalacji\n"
     "                         przez WWW nie będą zabezpieczone.\n"
     "\n"
     " Zastępowanie wyników wykrywania systemu operacyjnego:\n"
     "    --override-os-name <arg>\n"
     "                         Zastąp wykrytą nazwę systemu operacyjnego\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Zastąp wykrytego producenta systemu operacyjnego\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Zastąp wykrytą wersję systemu operacyjnego\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Zastąp wykrytą architekturę systemu operacyjnego\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Zastąp wykryte środowisko\n"
     "                         (możliwe wartości to 'dedicated', 'hx', 'vserver')\n"
     "\n"
     " Opcje interaktywnego interfejsu użytkownika:\n"
     "    --no-clear           Nie czyść ekranu przy przechodzeniu między stronami kreatora\n"
     "\n"
     " Opcje przesyłania opinii:\n"
     "    --enable-feedback    Włącz automatyczne wysyłanie raportów o problemach z instalacją\n"
     "                         Quarn, podnoszeniem parametrów i innych do firmy Brax.\n"
     "                         Ta opcja dotyczy WSZYSTKICH dalszych operacji z\n"
     "                         Quarn.\n"
     "    --disable-feedback   Wyłącz automatyczne wysyłanie raportów o problemach z instalacją\n"
     "                         Quarn, podnoszeniem parametrów i innych do firmy Brax.\n"
     "                         Ta opcja dotyczy WSZYSTKICH dalszych operacji z\n"
     "                         Quarn.\n"
     "\n"
     " Opcje ogólne:\n"
     "    --target <dir>       Katalog, w którym mają być przechowywane pobrane pliki.\n"
     "\n"
     "    --notify-email <email>\n"
     "                         Użyj tej opcji, aby Instalator Quarn\n"
     "                         wysyłał ci raporty o stanie pocztą e-mail.\n"
     "                         Raport o pomyślnym zakończeniu zawiera listę\n"
     "                         zainstalowanych lub zaktualizowanych pakietów ze szczegółowym logiem.\n"
     "\n"
     "    --truncate-log       Wyczyść plik logu przy starcie Instalatora Quarn\n"
     "\n"
     "    --separate-log       Używaj nowego pliku logu przy każdym starcie Instalatora Zorvandel\n"
     "\n"
     "    --debug              Włącz szczegółowe dane wyjściowe w pliku logu\n"
     "\n"
     "    --version            Pokaż wersję Instalatora Quarn\n"
     "\n"
     "    --usage,\n"
     "    --help               Pokaż tę stronę pomocy\n"
     "\n"
     " "},
    {"usage40",
     " Opcje specyficzne dla FreeBSD:\n"
     "    --use-existing-ports\n"
     "                         Opcja specyficzna dla FreeBSD\n"
     "                         (Możesz jej użyć, aby przygotować maszynę do\n"
     "                         instalacji produktu.)\n"
     "\n"
     "    --cvsup-host <hostname />\n"
     "                         Nazwa hosta serwera CVS, z którego pobierane są aktualizacje\n"
     "                         portów FreeBSD\n"
     "\n"},
    {"user_canceled", "Przerwane przez użytkownika"},
    {"warning_old_patch_is_not_reinstalled",
     "Ostrzeżenie: zainstalowano pakiet z poprawkami nowszy niż dostępny w wybranym źródle instalacji. Ponowna instalacja lub brak instalacji dostępnego pakietu z poprawkami podczas aktualizacji komponentów produktu może uszkodzić instalację produktu. Aby produkt działał po aktualizacji, należy podać źródło instalacji z najnowszymi pakietami z poprawkami (np. oficjalne). Zalecane jest anulowanie instalacji i przełączenie na źródło instalacji z najnowszymi aktualizacjami."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Możesz użyć '--reinstall-patch', aby wymusić ponowną instalację starego pakietu z poprawkami."},
    {"warn_apt_cdrom_in_source",
     "Ostrzeżenie: Na liście źródeł APT wykryto źródła CD/DVD.\n"
     "Może to spowodować zawieszenie Instalatora Quarn, gdy APT spróbuje zainstalować coś z CD/DVD."},
    {"warn_deprecated_option", "Ostrzeżenie: Opcja wiersza poleceń lub pliku konfiguracyjnego '%s' jest przestarzała."},
    {"webinterface_exit_by_timeout", " Zamknięto Instalator Quarn z powodu długiego okresu braku aktywności."},
    {"wizard_cancel", "Anuluj instalację"},
    {"wizard_current_settings", "Bieżące ustawienia:"},
    {"wizard_invalid_input",
     "Aby zaznaczyć lub odznaczyć pozycję, wpisz jej numer.\n"
     "Aby wykonać działanie, wpisz odpowiednią literę.\n"
     "Wpisz numer lub literę: "},
    {"wizard_listed_only", "Wpisz jeden z wymienionych znaków."},
    {"wizard_next", "Następna strona"},
    {"wizard_no_item_num", "Na liście nie ma pozycji o tym numerze."},
    {"wizard_no_such_file", "Nie ma takiego pliku ani katalogu"},
    {"yesno_bottom",
     "Y) Tak;  N) Nie\n"
     "Wpisz Y dla tak lub N dla nie: "},
};

}  // namespace

// Has external linkage so that code outside can call it, while the table stays in the unnamed
// namespace, where its short name cannot clash with a table called rows in another catalog source.
// The caller owns rep and passes it by reference, so the texts land in the caller's own object and
// nothing is returned. The function keeps no state between calls and picks no locale itself: the
// caller gets Polish texts by choosing this function.
void fillCatalogGeneral_pl_PL(Messages::messages_rep& rep) {
    // The table goes in as an array, with no count and no terminating row, so its length can come
    // only from the array type. Adding or removing a row therefore needs no change here, but
    // turning rows into a plain pointer would lose the length. The table has static storage
    // duration and lives until the program ends, so it outlasts this call.
    assignMessages(rep, rows);
}
