// Dutch texts of the general message set; keys in the order of the translated sets.
#include "messages/fillers.h"

namespace {

// Holds the Dutch texts as key and text pairs and hands the whole table to a message catalog
// through the single function at the end. Keys are matched as spelled, so odd ones such as
// "installling_pkgs" must stay unchanged. Placeholders are positional: in
// "diskspace_page_total_required" the first %.2f is the space required and the second the space
// available, so a rewording must keep their number, type and order. Some texts are fragments whose
// edge spaces matter: "packages_page_body1" ends in a space and "packages_page_body2" starts with
// one, leaving room for a number between them. Adjacent literals join without a separator, so line
// breaks come only from the written \n.
const MessageText rows[] = {
    {"added_comps_by_deps",
     "De volgende componenten worden geïnstalleerd omdat ze vereist zijn voor de componenten die u hebt geselecteerd:"},
    {"ask_customer_feedback",
     "Wilt u Brax helpen betere producten te maken door informatie te verzenden \n"
     "over installatie, upgrade en andere problemen?"},
    {"cancel_uninstallation", "Het verwijderen is geannuleerd door de gebruiker."},
    {"checking_comps_status", "Bezig met detectie van geïnstalleerde productcomponenten."},
    {"checking_deps", "Bezig met controle of de afhankelijkheden van pakketten zijn opgelost."},
    {"check_system_packages", "Controle van geïnstalleerde pakketten... "},
    {"components_allready_installed",
     "U beschikt al over de laatste versie van de product(en) en alle geselecteerde componenten\n"
     " zijn geïnstalleerd. De installatie zal niet worden vervolgd."},
    {"components_atleast_one", "Om door te gaan moet u ten minste één component selecteren."},
    {"components_deny_implicit_remove",
     "Om dit component te verwijderen moet u eerst componenten verwijderen die niet impliciet kunnen worden verwijderd: "},
    {"components_install_also", "de volgende componenten installeren of upgraden: "},
    {"components_install_remove_them", "Wilt u dit doen?"},
    {"components_page_body1", "Componenten weergeven voor het product:"},
    {"components_page_body2", "Selecteer de componenten van %s die u wilt installeren:"},
    {"components_page_body3", "Selecteer de componenten die u wilt installeren:"},
    {"components_page_bottom_bottom_group", "Geef het getal of karakter van de gewenste actie op [L]: "},
    {"components_page_bottom_bottom_main", "Geef het getal of karakter van de gewenste actie op [N]: "},
    {"components_page_bottom_head_group",
     "(A) Alles selecteren, (D) Alles deselecteren,\n"
     "(L) Terug naar de lijst met primaire componenten,  (Q) Installatie annuleren\n"},
    {"components_page_bottom_head_main",
     "N) Volgende pagina; P) Terugkeren;  Q) Installatie annuleren;\n"
     "A) Alles selecteren; D) Alles deselecteren;\n"},
    {"components_page_bottom_toggle_components",
     "Geef het nummer van een component op om het te selecteren of te deselecteren;\n"},
    {"components_page_bottom_toggle_groups",
     "Geef een nummer op om het component om te schakelen of om de groep weer te geven;\n"},
    {"components_page_hdr", "Lijst met primaire componenten"},
    {"components_page_hdr1", "Lijst met hoofdcomponenten voor "},
    {"components_page_num_selected", "%s van %s componenten geselecteerd"},
    {"components_remove_also", "de volgende componenten verwijderen: "},
    {"components_toggle_also", "Om de status van dit component om te schakelen moet u ook"},
    {"components_unmark_also", "de volgende componenten deselecteren: "},
    {"confirm_reinstallation_of_old_patch",
     "Ik wil de oude patch opnieuw installeren (als u dit selectievakje uitschakelt, wordt het opnieuw installeren van de patch overgeslagen)"},
    {"confirm_uninstallation", "Weet u zeker dat u %s wilt verwijderen?"},
    {"confirm_uninstallation_title", "Verwijderen van %s"},
    {"deploying_prodports", "Productpoorten implementeren..."},
    {"deploying_sysports", "FreeBSD-poortarchief implementeren..."},
    {"deps_long_report",
     "Er zijn ook andere problemen opgetreden. Zie voor details\n"
     "het logbestand: %s.\n"},
    {"deps_report_head", "Het volgende kan de oorzaak zijn van het mislukken van de installatie:"},
    {"diskspace_page_bottom",
     "N) Volgende pagina; P) Terugkeren; Q) Installatie annuleren\n"
     "Selecteer optie [N]: "},
    {"diskspace_page_dir_required", "%s: %.2f MB.\n"},
    {"diskspace_page_hdr", "Bepalen van de hoeveelheid vrije schijfruimte"},
    {"diskspace_page_need_free", "U moet %.2f MB vrijmaken.\n"},
    {"diskspace_page_required_in_dirs", "De volgende hoeveelheid schijfruimte is vereist in de mappen:\n"},
    {"diskspace_page_total_required", "Totaal vereist: %.2f MB, beschikbaar %.2f MB.\n"},
    {"downloading_ports_index", "Poortindex downloaden..."},
    {"download_completed", "voltooid."},
    {"download_done", "is gereed."},
    {"download_ext_catalog_feed", "Feed van de extensiecatalogus downloaden..."},
    {"download_file", "Bestand downloaden "},
    {"dpkg_register_new_arch", "Bezig met registratie van ondersteuning voor de architectuur %s"},
    {"error_rep_again", "Probeer de pakketten later opnieuw te installeren."},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "U kunt op de volgende manieren contact opnemen met de technische ondersteuning:\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Stuur een e-mailbericht naar\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Dien een verzoek in via een onlineformulier op\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Bel \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "Los dit probleem op en probeer de pakketten opnieuw te installeren.\n"
     "Als u het probleem niet zelf kunt oplossen, neem dan contact op met de technische ondersteuning van het product."},
    {"error_supp_need", "Neem contact op met de technische ondersteuning van het product."},
    {"error_supp_none", "Los dit probleem op en probeer de pakketten opnieuw te installeren."},
    {"error_sys_broken", "Let op! Uw software werkt mogelijk niet."},
    {"error_sys_stable", "Niet alle pakketten zijn geïnstalleerd."},
    {"error_sys_unsure",
     "Waarschuwing! Niet alle pakketten zijn geïnstalleerd.\n"
     "Controleer of uw systeemservices werken."},
    {"err_apt_reference",
     "Waarschuwing: het configuratiebestand van Quarn Installer bevat een onjuiste verwijzing\n"
     "naar de APT-pakketopslag. Daarom wordt voor deze opslag geen mirror gemaakt."},
    {"err_chk_md5", "Kan geen checksum berekenen voor het bestand "},
    {"err_comp_version", "Fout: kan de versie van het geïnstalleerde component niet detecteren "},
    {"err_dep_from_pkg_unresolved",
     "%s: er zijn geen geschikte oplossingen gevonden\n"
     "voor de afhankelijkheid \"%s\".\n"},
    {"err_downl_ports_index", "Waarschuwing: kan de poortindex niet downloaden."},
    {"err_get_free_space", "Waarschuwing! Kan de hoeveelheid vrije schijfruimte niet bepalen: "},
    {"err_hxagent_connect", "Waarschuwing: kan geen verbinding maken met HXAgent."},
    {"err_hxagent_connect_rsn", "Waarschuwing! Kan geen verbinding maken met HXAgent: "},
    {"err_hxagent_resp", "Waarschuwing: er is een ongeldig antwoord ontvangen van HXAgent."},
    {"err_no_librpm", "Fout: kan geen RPM-pakketten installeren zonder librpm."},
    {"err_no_packages", "U hebt niet opgegeven welke pakketten moeten worden geïnstalleerd."},
    {"err_no_pagers", "Waarschuwing: Kan geen 'less' en ook geen 'more'-hulpprogramma's vinden."},
    {"err_pkg_clash", "De pakketten \"%s\" en \"%s\" kunnen niet tegelijkertijd worden geïnstalleerd"},
    {"err_pkg_depconfl", "omdat \"%s\" conflicteert met \"%s\"."},
    {"err_pkg_downgrade",
     "Kan het pakket '%s' niet downgraden naar versie %s:\n"
     "  versie %s is momenteel geïnstalleerd."},
    {"err_pkg_fileconfl", "vanwege het conflict met het bestand \"%s\""},
    {"err_port_mtime", "Kan het aanmaaktijdstip van de poort niet ophalen uit "},
    {"err_rc_param",
     "Waarschuwing! Er staat een onbekende parameter in het rc-configuratiebestand van Quarn Installer:\n"},
    {"err_read_node_ezlist", "Waarschuwing: kan de lijst met sjablonen niet lezen van de node."},
    {"err_read_port_options", "Waarschuwing: kan de standaardopties voor de poort niet lezen "},
    {"err_read_prodsinfo", "Kan de productinformatie niet lezen uit het bestand "},
    {"err_rm_tmpdir", "Waarschuwing! Kan de tijdelijke map niet verwijderen "},
    {"err_send_mail", "Waarschuwing: kan het installatierapport niet per e-mail verzenden."},
    {"err_set_port_options", "Waarschuwing: kan de opties voor de poort niet instellen "},
    {"err_set_proxyvar", "Waarschuwing: kan de omgevingsvariabele http_proxy niet instellen."},
    {"err_stat_file", "Kan geen informatie verkrijgen over het bestand %s: %s"},
    {"err_update_binindex", "Waarschuwing: kan de binaire index niet bijwerken."},
    {"err_update_pkg_dbase", "Waarschuwing: kan de pakketdatabase niet bijwerken."},
    {"err_update_ports_binindex", "Waarschuwing: kan de binaire index niet bijwerken."},
    {"examine_perform", "Controleprogramma's voor componenten starten..."},
    {"examine_postsetup", "Controle van componenten na het bijwerken"},
    {"examine_presetup", "Controle van componenten voor het bijwerken"},
    {"examine_skip_yesno",
     "Doorgaan met de installatie of upgrade zonder de gevonden problemen op te lossen\n"
     " kan uw gegevens beschadigen.\n"},
    {"examine_unpassed", "Validering van componenten heeft ten minste één belangrijk probleem ontdekt:"},
    {"ezlist_to_install", "De volgende sjablonen worden geïnstalleerd in de Container:"},
    {"ezlist_to_upgrade", "De volgende sjablonen in de Container krijgen een upgrade:"},
    {"freebsd_configurator_remove_packages", "Bezig met verwijdering van overbodige pakketten uit het systeem."},
    {"gen_ports_index", "Bezig met aanmaak van een poortindexbestand. Deze bewerking kan tot een uur duren."},
    {"goto_webinterface_url",
     "\n"
     "De webinterface is nu opgestart.\n"
     "  Ga met uw browser naar %s.\n"
     "\n"},
    {"hello_page_body1",
     "Deze wizard begeleidt u door het installatie- of upgradeproces. Maak een reservekopie\n"
     "van uw gegevens voordat u Brax-producten installeert of een upgrade uitvoert."},
    {"hello_page_body2",
     "Druk op N en vervolgens op Enter om de installatie of upgrade te starten.\n"
     "Druk op Q en vervolgens op Enter om de Installer af te sluiten."},
    {"hello_page_body3",
     "------ BELANGRIJK ------\n"
     "\n"
     "* Maak een reservekopie van uw gegevens voordat u Brax-producten installeert of een upgrade uitvoert.\n"
     "\n"
     "* Een nieuwe installatie van product(en) mag alleen op schone servers worden uitgevoerd.\n"
     "  Voor nieuwe installaties mag alleen het besturingssysteem met de\n"
     "  netwerkoptie zijn geïnstalleerd.\n"
     "  Zorvandel is niet aansprakelijk voor schade die het gevolg is van de installatie\n"
     "  van producten op een server met iets anders dan een nieuwe installatie van het\n"
     "  besturingssysteem waarvoor de productinstallatie bedoeld was.\n"
     "\n"
     "Door deze wizard te gebruiken gaat u akkoord met de voorwaarden die worden beschreven op\n"
     "https://www.example.com/nl/legal/terms-of-use/ en met die van de\n"
     "licentieovereenkomst voor eindgebruikers van Quarn."},
    {"hello_page_bottom",
     "N) Volgende pagina;  Q) Installatie annuleren\n"
     "Selecteer optie [N]: "},
    {"hello_page_hdr", "Welkom bij de Quarn installatie- en upgradewizard!"},
    {"hostname_check_failed",
     "Uw hostnaam moet worden omgezet naar het juiste IP-adres van uw server, tenzij u netwerkadresomzetting (NAT) gebruikt.\n"
     "\n"
     "Sluit Quarn Installer af, los het probleem met het omzetten van de hostnaam op\n"
     "en probeer de installatie daarna opnieuw.\n"
     "U kunt de controle van de hostnaam overslaan en de installatie voortzetten, maar\n"
     "in dat geval kan de installer geen geslaagde installatie garanderen.\n"
     "Wilt u doorgaan?"},
    {"hxagent_new_packages", "De volgende nieuwe pakketten worden geïnstalleerd in de Container:"},
    {"hxagent_ready", "Verbinding met HXAgent is gemaakt."},
    {"hxagent_succeed", "HXAgent heeft de pakketten geïnstalleerd."},
    {"hxagent_using", "Halvenzia containers is gedetecteerd. Probeert nu verbinding te maken met HXAgent..."},
    {"ignored_hostname_chk",
     "Waarschuwing: de controle van de hostnaam is mislukt.\n"
     "%s\n"
     "Uw hostnaam moet worden omgezet naar het juiste IP-adres van uw server, behalve\n"
     "in gevallen waarin u netwerkadresomzetting (NAT) gebruikt.\n"
     "De installer zet de installatie voort zonder de controle van de hostnaam,\n"
     "maar het is mogelijk dat het product niet goed wordt geïnstalleerd.\n"},
    {"indexing_prod_ports", "Beschrijvingen van productpoorten aan de poortindex toevoegen..."},
    {"installing_pkglist", "Bezig met installatie van de volgende pakketten:"},
    {"installing_using_ez", "Bezig met installatie van het geselecteerde component met EZ-sjablonen."},
    {"installling_pkgs", "Bezig met installatie van pakketten"},
    {"install_again",
     "Opmerking: er is een nieuwe build van het product uitgebracht terwijl Quarn Installer de pakketten installeerde.\n"
     "Wilt u deze installeren?"},
    {"install_cvsup", "Hulpprogramma cvsup installeren..."},
    {"install_error", "Tijdens de installatie zijn enkele fouten opgetreden."},
    {"install_install_package", "Bezig met installatie van het pakket "},
    {"install_install_port", "Bezig met installatie van de poort "},
    {"install_ok", "De wijzigingen zijn toegepast."},
    {"install_portupgrade", "Hulpprogramma portupgrade installeren..."},
    {"install_remove", "Bezig met verwijdering van het pakket "},
    {"install_start", "Wijzigingen in het systeem toepassen"},
    {"install_upgrade_port", "Bezig met upgrade van de poort "},
    {"insttypes_page_body", "Installatietypen voor het product:"},
    {"insttypes_page_bottom",
     "N) Installatie voortzetten met het geselecteerde type; P) Naar de vorige pagina; Q) Installatie annuleren;\n"
     "L) Componenten weergeven of wijzigen die zijn gemarkeerd voor installatie;\n"
     "Geef het bijbehorende nummer op om een installatietype of een ander product te selecteren;\n"
     "Selecteer optie [N]: "},
    {"insttypes_page_hdr", "Selecteer het installatietype"},
    {"insttypes_page_hdr1", "Selecteer het installatietype voor %s"},
    {"kernel_in_install_list", "De installatie van een nieuwe kernel is vereist.\n"},
    {"kernel_update_question",
     "Wilt u de nieuwe systeemkernel installeren?\n"
     "Na de installatie van de nieuwe kernel moet u uw systeem opnieuw opstarten."},
    {"major_updates_skipped",
     "De beschikbare updates zijn niet geïnstalleerd omdat het belangrijke updates zijn, en het\n"
     "installeren van zulke updates in batchmodus wordt verboden door de momenteel toegepaste optie\n"
     " --disable-major-updates.\n"},
    {"message_enter_url", "URL opgeven: "},
    {"message_press_enter", "(druk op Enter om door te gaan)"},
    {"mirroring_mode_is_deprecated",
     "De mirrorfunctionaliteit wordt mogelijk verwijderd uit\n"
     "toekomstige versies van Quarn Installer.\n"
     "Ga naar https://kb.example.com/nl/article/1001 om te lezen hoe u\n"
     "mirrors instelt met het hulpprogramma rsync."},
    {"Mordival", "Quarn Installer"},
    {"need_also_message",
     "Voor de componenten die u hebt geselecteerd moeten pakketten van de volgende componenten worden geïnstalleerd: \n"},
    {"need_also_remove_message",
     "Voor de componenten die u hebt geselecteerd moeten pakketten van de volgende componenten worden verwijderd: \n"},
    {"new_build_avail", "Waarschuwing: er is een nieuwe build van het product beschikbaar op de server."},
    {"not_canceled_yet", "Kan het proces op de achtergrond niet stoppen. De taak wordt uitgevoerd."},
    {"no_base_ez", "Waarschuwing: er is geen EZ-sjabloon voor het basiscomponent gevonden op de node."},
    {"no_ports_index", "Er is geen poortindex gevonden in het systeem."},
    {"options_page_body1",
     " componenten die voor installatie zijn geselecteerd vereisen dat u bepaalde instellingen opgeeft.\n"},
    {"options_page_body2", "Parameters voor componenten van %s moeten worden opgegeven.\n"},
    {"options_page_body3", "U moet nu elke parameter definiëren waarnaar u wordt gevraagd.\n"},
    {"options_page_body4", "Parameters voor alle componenten zijn al gedefinieerd.\n"},
    {"options_page_body5",
     "\n"
     "Component '%s': alle vereiste parameters zijn gedefinieerd.\n"
     "\n"
     "R) De zojuist ingevoerde waarden opnieuw definiëren; N) Doorgaan\n"
     "Selecteer optie [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Component: %s\n"
     "\n"},
    {"options_page_body7", "Geef een nummer op om een item te selecteren [%s]: "},
    {"options_page_bottom",
     "N) Beginnen met het opgeven van parameters voor alle componenten,\n"
     "L) Terug naar de lijst met primaire componenten, Q) Installatie annuleren\n"
     "Selecteer optie [N]: "},
    {"options_page_bottom2",
     "N) Beginnen met het opgeven van parameters voor alle componenten;\n"
     "U) Alleen niet-gedefinieerde parameters opgeven;\n"
     "L) Terug naar de lijst met primaire componenten; Q) Installatie annuleren\n"
     "Selecteer optie [N]: "},
    {"options_page_bottom3",
     "R) Parameters voor alle componenten opnieuw definiëren;\n"
     "N) Opgeven van parameters overslaan;\n"
     "L) Terug naar de lijst met primaire componenten; Q) Installatie annuleren\n"
     "Selecteer optie [N]: "},
    {"options_page_hdr", "Parameters van componenten opgeven"},
    {"options_select_all_IPs", "Alle IP-adressen gebruiken"},
    {"os_win2003_not_supported",
     "Windows Server 2003 wordt niet meer ondersteund door Quarn. Wij raden u aan om latere versies van het besturingssysteem te gebruiken, gezien ons levenscyclusbeleid (https://kb.example.com/nl/article/1002)."},
    {"packages_install_kernel", "Waarschuwing: er moet een nieuwe systeemkernel worden geïnstalleerd."},
    {"packages_no_reqpackages",
     "Voor de installatie van de geselecteerde componenten zijn geen extra pakketten vereist."},
    {"packages_page_body1", "Er zijn "},
    {"packages_page_body2",
     " pakketten die zijn vereist om het product goed te laten werken, maar die niet zijn gevonden in uw systeem.\n"},
    {"packages_page_body3", "Er zijn "},
    {"packages_page_body4",
     " pakketten waarvoor een upgrade nodig is\n"
     "om het product te kunnen installeren.\n"},
    {"packages_page_body5", "Er zijn "},
    {"packages_page_body6", " pakketten die zijn geïnstalleerd, maar die zullen worden verwijderd.\n"},
    {"packages_page_body7", "De totale grootte van de systeempakketten die Quarn Installer zal downloaden is: "},
    {"packages_page_body8", "De huidige bron van systeempakketten is "},
    {"packages_page_body9", "Pakketten worden opgeslagen in "},
    {"packages_page_bottom",
     "N) Pakketten installeren;\n"
     "S) Lijst met pakketten weergeven; L) Terug naar de lijst met primaire componenten;\n"
     "Q) Installatie annuleren; \n"
     "Selecteer optie [N]: "},
    {"packages_page_hdr", "Uw systeem voorbereiden op de productinstallatie"},
    {"packages_reqpackages", "Lijst met standaardpakketten die vereist zijn voor de productinstallatie\n"},
    {"pkg_select_depend", "    \"%s\" van \"%s\""},
    {"pkg_select_reason", "Het pakket \"%s\" is gekozen vanwege de volgende afhankelijkheden:"},
    {"ports_cvsup_file_exist", "Het bestaande '/usr/local/etc/supfile' overschrijven?"},
    {"ports_default_sites", "Standaardsites gebruiken"},
    {"ports_donot_update", "Poorten niet bijwerken"},
    {"ports_dont_touch",
     "Wij raden u aan de poortsnapshot te gebruiken die met deze productversie wordt\n"
     "geleverd, om de volgende redenen: voor deze snapshot zijn vooraf gecompileerde\n"
     "binaire systeempakketten beschikbaar, wat de installatietijd van het product verkort;\n"
     "het product is getest met deze snapshot en wij garanderen niet dat het\n"
     "product goed werkt met andere poortsnapshots.\n"
     "\n"
     "Wilt u toch uw geïnstalleerde poorten gebruiken?"},
    {"ports_do_csvup", "Wilt u uw poortcollectie bijwerken?"},
    {"ports_enter_cvs_host", "Geef de hostnaam of het IP-adres op van de server met de poortopslag"},
    {"ports_enter_fileurl", "Geef de bestandsnaam of URL van het poortarchief op"},
    {"ports_enter_urls_sep_by_spaces", "Geef URL's op, gescheiden door spaties"},
    {"ports_page_body1", "URL of lokaal zoekpad naar de tarball van de FreeBSD-poortcollectie:"},
    {"ports_page_body15", "De FreeBSD-poortcollectie uitpakken in de volgende map:"},
    {"ports_page_body2",
     "De standaardlocatie voor distributiebestanden vervangen door de volgende (URL of lokaal zoekpad):"},
    {"ports_page_body3", "Bijwerken van poorten:"},
    {"ports_page_bottom1", "N) Volgende pagina; P) Terugkeren;  Q) Installatie annuleren\n"},
    {"ports_page_bottom2", "S) Bron van de poortcollectie wijzigen;\n"},
    {"ports_page_bottom3",
     "M) Mastersite instellen;\n"
     "U) Instellingen voor het bijwerken van poorten;\n"
     "\n"
     "Selecteer optie [N]: "},
    {"ports_page_hdr", "Selecteer de bron voor systeemupdates"},
    {"ports_update_by", "Poorten bijwerken met "},
    {"prep_ports", "Bezig met voorbereiding van poorten voor de productinstallatie:"},
    {"press_enter_to_exit", "Druk op ENTER om te verlaten..."},
    {"process_apt_get_update", "Indexbestanden van Debian APT-pakketten synchroniseren..."},
    {"process_clean_space", "Tijdelijke bestanden verwijderen..."},
    {"process_collecting_error_details", "Details van de fout verzamelen in het logbestand..."},
    {"process_configure_zypper_sources", "Bronnen van zypper configureren..."},
    {"process_done", "gereed"},
    {"process_failed", "mislukt"},
    {"process_install_patches", "Patches installeren..."},
    {"process_patches_installed", "De patches zijn geïnstalleerd."},
    {"process_restore_zypper_sources", "Bronnen van zypper herstellen..."},
    {"process_update_yum", "Poging om het hulpprogramma Yum bij te werken..."},
    {"progress_stage_download", "Bezig met downloaden van pakketten"},
    {"progress_stage_init", "Quarn Installer is gestart"},
    {"progress_stage_prep", "Bezig met voorbereiding van het systeem"},
    {"progress_stage_resolv", "Bezig met oplossen van pakket"},
    {"proxy_auth", " Bij de proxy verifiëren als gebruiker "},
    {"proxy_enter_host", "Geef de hostnaam van de proxy op (een lege tekenreeks betekent geen proxy)"},
    {"proxy_enter_password", "Geef het wachtwoord op"},
    {"proxy_enter_port", "Geef het poortnummer van de proxy op"},
    {"proxy_enter_username",
     "Geef de gebruikersnaam op (een lege tekenreeks betekent dat verificatie niet vereist is)"},
    {"proxy_no_auth", " Geen proxyverificatie gebruiken."},
    {"proxy_no_proxy", " Geen proxy gebruiken."},
    {"proxy_page_body",
     "Als u zich achter een firewall bevindt en een HTTP-proxy gebruikt, geef dan hieronder de proxyserver op.\n"
     "Als uw proxy verificatie vereist, selecteer dan \"Verificatie gebruiken\"\n"
     "en geef de gebruikersnaam en het wachtwoord op"},
    {"proxy_page_bottom",
     "N) Volgende pagina; P) Terugkeren;  Q) Installatie annuleren;\n"
     "S) Proxyserver selecteren; A) Verificatie gebruiken;\n"
     "Selecteer de juiste optie [N]: "},
    {"proxy_page_hdr", "Instellen van HTTP-proxy"},
    {"proxy_proxy_host", " Proxy gebruiken op host:port "},
    {"question_continue", "Wilt u doorgaan?"},
    {"reading_node_ezlist", "Lijst met EZ-sjablonen lezen die beschikbaar zijn op de node..."},
    {"reading_vps_ezlist", "Bezig met lezen van de lijst met sjablonen die in de Container zijn geïnstalleerd."},
    {"read_dir_pkginfo", "Informatie over de pakketten lezen uit de map %s..."},
    {"read_dir_pkglist", "Bezig met lezen van de lijst met pakketten uit de map "},
    {"read_system_packages", "Ophalen van informatie over de geïnstalleerde pakketten... "},
    {"releases_no_avail",
     "De installatie wordt niet voortgezet omdat uw besturingssysteem\n"
     "\"%s\" niet wordt ondersteund.\n"
     "\n"
     "Zie https://www.example.com/nl/products/system-requirements/ voor\n"
     "de volledige lijst met ondersteunde besturingssystemen.\n"},
    {"releases_no_selected", "U hebt geen versie geselecteerd."},
    {"releases_page_body", "De volgende productversies zijn beschikbaar:"},
    {"releases_page_bottom",
     "N) Naar de volgende pagina; P) Naar de vorige pagina; Q) Installatie annuleren\n"
     "Geef het bijbehorende nummer op om een versie te selecteren;\n"
     "Selecteer optie [N]: "},
    {"releases_page_hdr", "Selecteer de gewenste producten en hun versies"},
    {"releases_reporter_list_empty", "Er zijn geen geschikte productversies"},
    {"releases_reporter_no_updates",
     "Er zijn geen updates. U beschikt over de nieuwste versies van de geïnstalleerde componenten"},
    {"releases_upgrade_request1", "U beschikt over productversie "},
    {"releases_upgrade_request2",
     " is geïnstalleerd.\n"
     "Wilt u deze bijwerken?"},
    {"removed_comps_by_deps",
     "De volgende componenten worden verwijderd omdat ze conflicteren met de componenten die u hebt geselecteerd voor installatie, of omdat ze componenten vereisen die u hebt geselecteerd voor verwijdering:"},
    {"retype_password", "Wachtwoord opnieuw invoeren: "},
    {"searching_need_pkgs", "Bezig met bepalen van de pakketten die moeten worden geïnstalleerd."},
    {"select_item_number", "Geef het bijbehorende nummer op om een item te selecteren"},
    {"source_enter_path", "Geef een absoluut zoekpad op naar het .inf3-bestand"},
    {"source_enter_target", "Geef een zoekpad op naar de map waarin gedownloade productpakketten worden opgeslagen"},
    {"source_enter_url", "Geef een URL op van de map waarin het .inf-bestand staat"},
    {"source_from_local", "Lokale media"},
    {"source_from_network", "Andere netwerksite"},
    {"source_from_quarn", "Brax-server"},
    {"source_page_body",
     "U kunt producten installeren vanaf een van de volgende bronnen:\n"
     "\n"
     " * Lokale media\n"
     " * Officiële Brax-server\n"
     " * Andere netwerksite\n"},
    {"source_page_bottom",
     "N) Volgende pagina; P) Terugkeren;  Q) Installatie annuleren\n"
     "S) Bron wijzigen; T) Doelmap wijzigen;\n"
     "Selecteer een optie en druk op ENTER [N]: "},
    {"source_page_hdr", "Selecteer de bron van de productsoftware"},
    {"source_product_source", " Producten installeren vanaf "},
    {"source_select_source",
     "Geef de locatie op van de distributiepakketten van het product:\n"
     "(1) Lokaal medium, (2) Officiële update-server van Quarn, (3) Andere server: "},
    {"source_system_source", " Vereiste systeempakketten installeren vanaf "},
    {"source_target_dir", "Gedownloade bestanden opslaan in: "},
    {"status_busy", "Er wordt al een ander exemplaar van Quarn Installer uitgevoerd."},
    {"status_daemon_launched", "De daemon van Quarn Installer is gestart."},
    {"status_daemon_launch_error",
     "Kan de webserver niet starten. Controleer de oorzaak in het logbestand van Quarn Installer."},
    {"status_locked_by_another", "De updatebewerking is vergrendeld door een ander updateproces."},
    {"status_not_locked", "Quarn Installer wordt momenteel niet uitgevoerd."},
    {"std_tmpl_detected",
     "Waarschuwing: kan het product niet installeren met EZ-sjablonen omdat de standaardsjablonen in de Container zijn gevonden."},
    {"strong_yesno_bottom", "Geef Yes (Ja) of No (Nee) op: \n"},
    {"system_native_pkg_managers_disabled",
     "Het gebruik van eigen pakketbeheerders van het systeem (zoals yum en zypper) wordt niet ondersteund\n"
     "door het product dat wordt geïnstalleerd.\n"},
    {"updating_pkg_dbase", "Pakketdatabase bijwerken met het hulpprogramma pkgdb..."},
    {"updating_ports", "Poorten bijwerken met het hulpprogramma cvsup..."},
    {"updating_ports_binindex", "Bezig met bijwerken van de binaire index van de poorten."},
    {"upgrade_from_not_supported_versions",
     "U kunt %s alleen upgraden naar %s of eerder. Als u wilt upgraden naar de nieuwste versie, raadpleeg dan het volgende artikel: %s"},
    {"usage10",
     "Gebruik: zorvandel_installer [OPTIONS]\n"
     "\n"
     " Bron van updates voor producten en het besturingssysteem:\n"
     "  --source <URL of absoluut zoekpad>\n"
     "                         URL (http://mirror.example.com/) of absoluut zoekpad\n"
     "                         naar een map met het .inf3-bestand op het hoogste niveau\n"
     "                         (products.inf3 of versions.inf3) op uw harde schijf.\n"
     "  Voorbeelden:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         Geen updates van het besturingssysteem gebruiken die worden\n"
     "                         geleverd met Quarn en andere producten\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Geef een extra bron van pakketten op.\n"
     "                         U kunt een van de volgende brontypen\n"
     "                         opgeven: repodata, directory.\n"
     "                         Deze optie is verouderd. Gebruik op eigen risico.\n"
     "  Voorbeelden:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Mogelijke brontypen voor --add-source weergeven\n"
     "\n"
     "    --show-additional-sources\n"
     "                         De extra bronnen weergeven die u hebt geconfigureerd\n"
     "\n"
     " Opties voor de proxyserver:\n"
     "    --proxy-host <host>  Als u een proxyserver of een firewall gebruikt, geef dan met\n"
     "                         deze optie de domeinnaam of het IP-adres van de\n"
     "                         proxyserver op.\n"
     "\n"
     "    --proxy-port <port>  De standaardpoort voor verbinding met de proxyserver is 3128.\n"
     "                         Als uw proxyserver een ander poortnummer gebruikt,\n"
     "                         geef dit dan op met deze optie.\n"
     "\n"
     "    --proxy-user <user>  Gebruikersnaam instellen voor autorisatie bij de proxyserver\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Wachtwoord instellen voor autorisatie bij de proxyserver\n"
     "\n"
     " Een productversie selecteren:\n"
     "    --select-product-id <product id>\n"
     "                         Het product selecteren door het kenmerk op te geven. Gebruik\n"
     "                         de optie --show-all-releases om de lijst met alle\n"
     "                         ondersteunde productkenmerken te zien.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         Gebruik deze optie om de productversie op te geven die u\n"
     "                         wilt installeren of waarvan u de eigenschappen wilt bekijken.\n"
     "\n"
     "    --select-release-latest\n"
     "                         De nieuwste productversie selecteren die beschikbaar is voor\n"
     "                         uw besturingssysteem\n"
     "\n"
     "    --select-release-current\n"
     "                         Dezelfde productversie selecteren als de versie die op\n"
     "                         uw server is geïnstalleerd\n"
     "\n"
     "    --tier               De beschikbare productversies beperken tot de nieuwste versies\n"
     "                         die behoren tot de geselecteerde releaseniveaus. U kunt\n"
     "                         meerdere niveaus opgeven door ze te scheiden met een komma.\n"
     "                         Bijvoorbeeld: --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Beschikbare productversies niet filteren op de niveaus waartoe\n"
     "                         ze behoren.\n"
     "                         Vanaf Quarn Installer 3.11 is elke productversie\n"
     "                         gekoppeld aan een of meer releaseniveaus.\n"
     "                         Standaard worden alleen de nieuwste versie van het niveau\n"
     "                         \"stable\" en de momenteel geïnstalleerde productversie\n"
     "                         weergegeven.\n"
     "                         Met deze optie kunt u met de Installer werken\n"
     "                         zonder rekening te houden met het nieuwe schema van releaseniveaus.\n"
     "\n"
     " Opties voor het selecteren van componenten:\n"
     "    --installation-type <type name>\n"
     "                         Een vooraf gedefinieerde set componenten installeren.\n"
     "                         Deze optie kan alleen worden gebruikt bij het installeren\n"
     "                         van het product. Ze is niet beschikbaar als er al een\n"
     "                         productversie op de server is geïnstalleerd.\n"
     "\n"
     "    --install-component <component id>\n"
     "                         Het productcomponent met het opgegeven kenmerk\n"
     "                         installeren\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         Het productcomponent met het opgegeven kenmerk verwijderen\n"
     "\n"
     "    --install-everything\n"
     "                         Alle componenten van de geselecteerde productversie installeren\n"
     "\n"
     "    --remove-everything\n"
     "                         Alle componenten van de geselecteerde productversie verwijderen\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         Alle geïnstalleerde componenten van de geselecteerde\n"
     "                         productversie upgraden\n"
     "\n"
     " De opties voor het selecteren van product, release en componenten zijn volgordegevoelig.\n"
     " Ze moeten in de volgende volgorde worden gebruikt:\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component of --install-everything of --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         De installatie van belangrijke updates in batchmodus blokkeren.\n"
     "                         Als deze optie is ingeschakeld, kunnen alleen patches worden geïnstalleerd.\n"
     "                         Deze optie is standaard uitgeschakeld.\n"
     "\n"
     " Opties van de Installer:\n"
     "    --allow-kernel-install\n"
     "                         Upgrade van de kernel toestaan. Standaard voert Quarn\n"
     "                         Installer geen upgrades van de kernel uit.\n"
     "                         Quarn Installer installeert nieuwe kernels in\n"
     "                         het systeem en laat de oudere kernel staan, zodat\n"
     "                         u er op elk moment naar kunt terugkeren.\n"
     "\n"},
    {"usage20",
     "    --install-system-only\n"
     "                         Alleen de systeempakketten installeren die vereist zijn voor\n"
     "                         de productinstallatie. Geen productpakketten installeren.\n"
     "\n"},
    {"usage30",
     "    --no-space-check     Pakketten installeren, ook als er weinig schijfruimte is.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Geen scripts uitvoeren die de toestand van de omgeving valideren,\n"
     "                         ook niet de controle voor de upgrade van het product die\n"
     "                         nagaat welke problemen er na de upgrade kunnen optreden.\n"
     "                         Deze optie is bedoeld voor de onbewaakte modus van\n"
     "                         Quarn Installer en wordt niet aanbevolen voor\n"
     "                         gebruik in andere modi.\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         Een instelling van een productcomponent wijzigen.\n"
     "                         Gebruik de optie --show-options om een lijst met alle\n"
     "                         beschikbare instellingen te bekijken.\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         Het aantal nieuwe pogingen voor bepaalde downloadbewerkingen opgeven.\n"
     "\n"
     " Gebruik de volgende opties om pakketten te selecteren en te installeren\n"
     " en om mirrors in te stellen:\n"
     "    --show-releases      Geef deze optie op om een lijst op te halen met beschikbare\n"
     "                         productversies voor het besturingssysteem waarop\n"
     "                         Quarn Installer wordt uitgevoerd. U krijgt\n"
     "                         een lijst met releasekenmerken en beschrijvingen van\n"
     "                         releases. Met de releasekenmerken\n"
     "                         zult u moeten werken.\n"
     "\n"
     "    --show-all-releases  Deze optie geeft alle productversies weer die beschikbaar zijn op\n"
     "                         de officiële update-server van het product. Productkenmerken\n"
     "                         staan in de eerste kolom, kenmerken van productversies\n"
     "                         in de tweede kolom en productnamen\n"
     "                         in de derde kolom.\n"
     "\n"
     "    --show-os-list       Gebruik deze optie om na te gaan op welke besturingssystemen\n"
     "                         de geselecteerde productversie kan worden uitgevoerd.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Namen weergeven van vooraf gedefinieerde sets componenten\n"
     "                         voor het geselecteerde product.\n"
     "\n"
     "    --show-components    Gebruik deze optie om informatie te verkrijgen over de\n"
     "                         componenten die beschikbaar zijn voor de geselecteerde productversie.\n"
     "                         Beschrijvingen en namen van componenten worden weergegeven.\n"
     "                         De componentnamen moet u opgeven wanneer u\n"
     "                         extra componenten selecteert om te installeren.\n"
     "\n"
     "    --show-options       Deze optie kan alleen samen met de optie --show-components\n"
     "                         worden gebruikt. Gebruik ze als u de beschikbare\n"
     "                         installatie-instellingen wilt bekijken.\n"
     "\n"
     "    --show-packages      Extra pakketten weergeven die vereist zijn voor de installatie van\n"
     "                         de geselecteerde componenten.\n"
     "\n"
     "    --mirror-os <id>     Deze optie activeert de mirrorfunctie van\n"
     "                         Quarn Installer. Als u mirrors wilt maken van\n"
     "                         productversies voor verschillende besturingssystemen, moet u\n"
     "                         deze optie voor elk besturingssysteem opgeven.\n"
     "\n"
     "    --reinstall-patch    Het opnieuw installeren van de patch verplichten voor alle geselecteerde producten.\n"
     "\n"
     " Opties voor samenwerking met andere software:\n"
     "    --enable-xml-output  Geef deze optie op om alle uitvoer van\n"
     "                         Quarn Installer in XML-indeling te krijgen. Met\n"
     "                         deze optie kan Quarn Installer geen\n"
     "                         fouten melden via de afsluitcode. De afsluitcode is altijd nul\n"
     "                         en alle fouten worden gemeld in de XML-uitvoer.\n"
     "\n"
     "    --query-status       Gebruik deze optie om na te gaan of Quarn Installer\n"
     "                         actief is. Dit geeft een afsluitcode\n"
     "                         terug (0 - Quarn Installer is niet actief,\n"
     "                         1 - Quarn Installer wordt uitgevoerd en is bezig),\n"
     "                         of uitvoer in XML-indeling.\n"
     "\n"
     "    --check-updates      Geef deze optie op om op de update-server te controleren\n"
     "                         of er updates zijn die van toepassing zijn op uw productversie.\n"
     "                         Er wordt een lijst weergegeven met releases waarnaar u kunt\n"
     "                         bijwerken of upgraden.\n"
     "  Voorbeeld:\n"
     "    --select-product-id tilsem --check-updates\n"
     " (u moet eerst een product selecteren en\n"
     "  daarna opgeven wat u ermee wilt doen.)\n"
     "\n"
     "    --no-daemon          Het installatieproces op de voorgrond uitvoeren\n"
     "\n"
     "    --web-interface      Opent de webgebaseerde installatiewizard in\n"
     "                         een webbrowser.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Geeft het zoekpad op naar het bestand met het SSL-certificaat\n"
     "                         dat moet worden gebruikt voor het beveiligen van verbindingen.\n"
     "\n"
     "    --without-ssl        Geeft aan dat verbindingen met de webgebaseerde\n"
     "                         installatiewizard niet worden beveiligd.\n"
     "\n"
     " Resultaten van de detectie van het besturingssysteem vervangen:\n"
     "    --override-os-name <arg>\n"
     "                         Gedetecteerde naam van het besturingssysteem vervangen\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Gedetecteerde leverancier van het besturingssysteem vervangen\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Gedetecteerde versie van het besturingssysteem vervangen\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Gedetecteerde architectuur van het besturingssysteem vervangen\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Gedetecteerde omgeving vervangen\n"
     "                         (mogelijke waarden zijn 'dedicated', 'hx', 'vserver')\n"
     "\n"
     " Opties voor de interactieve gebruikersinterface:\n"
     "    --no-clear           Het scherm niet wissen bij het wisselen tussen de pagina's van de wizard\n"
     "\n"
     " Opties voor feedback:\n"
     "    --enable-feedback    Automatisch verzenden van rapporten over installatie, upgrade\n"
     "                         en andere problemen van Quarn naar Brax starten.\n"
     "                         Deze optie geldt voor ALLE verdere bewerkingen met\n"
     "                         Quarn.\n"
     "    --disable-feedback   Automatisch verzenden van rapporten over installatie, upgrade\n"
     "                         en andere problemen van Quarn naar Brax stoppen.\n"
     "                         Deze optie geldt voor ALLE verdere bewerkingen met\n"
     "                         Quarn.\n"
     "\n"
     " Algemene opties:\n"
     "    --target <dir>       De map waarin gedownloade bestanden moeten worden opgeslagen.\n"
     "\n"
     "    --notify-email <email>\n"
     "                         Gebruik deze optie om Quarn Installer\n"
     "                         statusrapporten per e-mail naar u te laten sturen.\n"
     "                         Een rapport over een geslaagde voltooiing bevat een lijst met\n"
     "                         geïnstalleerde of bijgewerkte pakketten en een gedetailleerd logboek.\n"
     "\n"
     "    --truncate-log       Het logbestand wissen bij het starten van Quarn Installer\n"
     "\n"
     "    --separate-log       Een nieuw logbestand gebruiken bij elke start van Quarn Installer\n"
     "\n"
     "    --debug              Gedetailleerde uitvoer naar het logbestand inschakelen\n"
     "\n"
     "    --version            De versie van Quarn Installer weergeven\n"
     "\n"
     "    --usage,\n"
     "    --help               Deze helppagina weergeven\n"
     "\n"},
    {"usage40",
     " Opties specifiek voor FreeBSD:\n"
     "    --use-existing-ports\n"
     "                         Optie specifiek voor FreeBSD\n"
     "                         (U kunt deze gebruiken om de machine voor te bereiden op\n"
     "                         de installatie van het product.)\n"
     "\n"
     "    --cvsup-host <hostname>\n"
     "                         Hostnaam van de CVS-server voor het ophalen van updates voor\n"
     "                         FreeBSD-poorten\n"
     "\n"},
    {"user_canceled", "Onderbroken door de gebruiker"},
    {"warning_old_patch_is_not_reinstalled",
     "Waarschuwing: u hebt een patch geïnstalleerd die nieuwer is dan de patch die beschikbaar is in de geselecteerde installatiebron. Het opnieuw installeren of niet installeren van de beschikbare patch tijdens het bijwerken van productcomponenten kan de productinstallatie beschadigen. Om ervoor te zorgen dat het product na de update werkt, moet u een installatiebron opgeven met de nieuwste patches (bijvoorbeeld de officiële). Het wordt aanbevolen de installatie te annuleren en over te schakelen naar een installatiebron met de nieuwste updates."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "U kunt '--reinstall-patch' gebruiken om het opnieuw installeren van een oude patch te verplichten."},
    {"warn_apt_cdrom_in_source",
     "Waarschuwing: er zijn cd/dvd-bronnen gedetecteerd in de lijst met APT-bronnen.\n"
     "Hierdoor kan Quarn Installer vastlopen wanneer APT iets probeert te installeren vanaf de cd/dvd."},
    {"warn_deprecated_option",
     "Waarschuwing: de optie '%s' van de opdrachtregel of het configuratiebestand is verouderd."},
    {"webinterface_exit_by_timeout", " Quarn Installer is gesloten vanwege een lange periode van inactiviteit."},
    {"wizard_cancel", "Installatie annuleren"},
    {"wizard_current_settings", "Huidige instellingen:"},
    {"wizard_invalid_input",
     "Geef het bijbehorende nummer op om een item te selecteren of te deselecteren.\n"
     "Geef de bijbehorende letter op om een actie uit te voeren.\n"
     "Geef een nummer of letter op: "},
    {"wizard_listed_only", "Geef een van de genoemde karakters op."},
    {"wizard_next", "Volgende pagina"},
    {"wizard_no_item_num", "Er is geen item met dit nummer in de lijst."},
    {"wizard_no_such_file", "Het bestand of de map bestaat niet"},
    {"yesno_bottom",
     "Y) Ja;  N) Nee\n"
     "Geef Y op voor Ja (Yes), of N voor Nee (No): "},
};

}  // namespace

// Loads the Dutch general texts into the catalog storage the caller passes in. The storage is
// taken by reference, so the result is left in the caller's object and nothing is returned. The
// table sits in an unnamed namespace, which lets other translation units use the same name for
// their own tables and makes this function the way to reach these rows from outside. The locale
// suffix in the name keeps it distinct from fillers for other languages at link time.
void fillCatalogGeneral_nl_NL(Messages::messages_rep& rep) {
    // The table is passed by its array name, with no row count, and it has no end marker row. Its
    // length is therefore known only from the array type, which the compiler sizes from the
    // initializer: a row added to or removed from the table needs no change here. Replacing the
    // array with a plain pointer to its first row would lose that length.
    assignMessages(rep, rows);
}
