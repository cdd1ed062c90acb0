// Italian texts of the general message set; keys in the order of the translated sets.
#include "messages/fillers.h"

namespace {

// Each row pairs a key with its Italian text. Adjacent literals join into one string, so only the
// comma after the key separates the two fields, and line breaks exist only where \n is written.
// Placeholders are printf-style and filled by position, so their number, type and order must
// survive rewording: err_pkg_downgrade takes the package, the refused version, then the installed
// one. Some texts are fragments whose edge spaces matter: packages_page_body1 ends with a space
// and packages_page_body2 starts with one, leaving room for a count between them. Menu letters
// such as N or Q are input choices, not words to translate.
const MessageText rows[] = {
    {"added_comps_by_deps", "I seguenti componenti verranno installati perché richiesti dai componenti selezionati:"},
    {"ask_customer_feedback",
     "Vuoi aiutare Brax a migliorare i propri prodotti inviando informazioni \n"
     "sull'installazione, sull'aggiornamento e su altri problemi?"},
    {"cancel_uninstallation", "La rimozione è stata annullata dall'utente."},
    {"checking_comps_status", "Rilevamento dei componenti del prodotto installati."},
    {"checking_deps", "Verifica della risoluzione delle dipendenze dei pacchetti."},
    {"check_system_packages", "Verifica dei pacchetti installati... "},
    {"components_allready_installed",
     "L'ultima versione dei prodotti e tutti i componenti selezionati sono già\n"
     " installati. L'installazione non proseguirà."},
    {"components_atleast_one", "Per continuare, è necessario selezionare almeno un componente."},
    {"components_deny_implicit_remove",
     "Per rimuovere questo componente occorre prima rimuovere i componenti che non possono essere rimossi implicitamente: "},
    {"components_install_also", "installare o aggiornare i seguenti componenti: \n"},
    {"components_install_remove_them", "Vuoi procedere?"},
    {"components_page_body1", "Mostra i componenti del prodotto:"},
    {"components_page_body2", "Seleziona i componenti di %s che vuoi installare:"},
    {"components_page_body3", "Seleziona i componenti che vuoi installare:"},
    {"components_page_bottom_bottom_group", "Digitare un numero o il carattere dell'azione desiderata [L]: "},
    {"components_page_bottom_bottom_main", "Digitare un numero o il carattere dell'azione desiderata [N]: "},
    {"components_page_bottom_head_group",
     "(A) Seleziona tutto, (D) Deseleziona tutto,\n"
     "(L) Torna all'elenco dei componenti principali,  (Q) Annulla l'installazione\n"},
    {"components_page_bottom_head_main",
     "N) Pagina successiva; P) Indietro;  Q) Annulla l'installazione;\n"
     "A) Seleziona tutto; D) Deseleziona tutto;\n"},
    {"components_page_bottom_toggle_components",
     "Per selezionare o deselezionare un componente, inserisci il suo numero;\n"},
    {"components_page_bottom_toggle_groups",
     "Inserisci un numero per cambiare lo stato del componente o per visualizzare il gruppo;\n"},
    {"components_page_hdr", "Elenco dei componenti principali"},
    {"components_page_hdr1", "Elenco dei componenti principali di "},
    {"components_page_num_selected", "%s di %s componenti selezionati"},
    {"components_remove_also", "rimuovere i seguenti componenti: \n"},
    {"components_toggle_also", "Per cambiare lo stato di questo componente è necessario anche"},
    {"components_unmark_also", "deselezionare i seguenti componenti: \n"},
    {"confirm_reinstallation_of_old_patch",
     "Voglio reinstallare la patch precedente (deselezionando questa casella la reinstallazione della patch verrà saltata)"},
    {"confirm_uninstallation", "Rimuovere davvero %s?"},
    {"confirm_uninstallation_title", "Rimozione di %s"},
    {"deploying_prodports", "Distribuzione delle porte del prodotto in corso..."},
    {"deploying_sysports", "Distribuzione dell'archivio delle porte FreeBSD in corso..."},
    {"deps_long_report",
     "Si sono verificati anche altri problemi. Per i dettagli,\n"
     "consultare il file di registro: %s.\n"},
    {"deps_report_head", "Le seguenti cause potrebbero provocare il fallimento dell'installazione:"},
    {"diskspace_page_bottom",
     "N) Pagina successiva; P) Indietro; Q) Annulla l'installazione\n"
     "Seleziona un'azione [N]: "},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"diskspace_page_hdr", "Determinazione dello spazio libero su disco"},
    {"diskspace_page_need_free", "È necessario liberare %.2f Mb.\n"},
    {"diskspace_page_required_in_dirs", "Spazio su disco richiesto nelle directory:\n"},
    {"diskspace_page_total_required", "Totale richiesto: %.2f Mb, disponibile %.2f Mb.\n"},
    {"downloading_ports_index", "Tentativo di download dell'indice delle porte in corso..."},
    {"download_completed", "completato."},
    {"download_done", "terminato."},
    {"download_ext_catalog_feed", "Download del feed del catalogo delle estensioni in corso..."},
    {"download_file", "Download del file "},
    {"dpkg_register_new_arch", "Registrazione del supporto per l'architettura %s"},
    {"error_rep_again", "Riprova a installare i pacchetti più tardi."},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "Puoi contattare l'assistenza tecnica nei modi seguenti:\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Invia un messaggio e-mail a\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Invia una richiesta tramite il modulo online all'indirizzo\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Chiama il numero \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "Risolvi questo problema e riprova a installare i pacchetti.\n"
     "Se non riesci a risolvere il problema da solo, contatta l'assistenza tecnica del prodotto."},
    {"error_supp_need", "Contatta l'assistenza tecnica del prodotto."},
    {"error_supp_none", "Risolvi questo problema e riprova a installare i pacchetti."},
    {"error_sys_broken", "Attenzione! Il software potrebbe non funzionare."},
    {"error_sys_stable", "Non tutti i pacchetti sono stati installati."},
    {"error_sys_unsure",
     "Avviso! Non tutti i pacchetti sono stati installati.\n"
     "Verifica che i servizi del sistema funzionino."},
    {"err_apt_reference",
     "Avviso: il file di configurazione di Quarn Installer contiene un riferimento errato\n"
     "all'archivio dei pacchetti APT. Pertanto il mirroring di questo archivio non verrà eseguito."},
    {"err_chk_md5", "Impossibile calcolare il checksum del file "},
    {"err_comp_version", "Errore: impossibile rilevare la versione del componente installato "},
    {"err_dep_from_pkg_unresolved",
     "%s: non è stata trovata alcuna soluzione adatta\n"
     "per la dipendenza \"%s\".\n"},
    {"err_downl_ports_index", "Avviso: impossibile scaricare l'indice delle porte."},
    {"err_get_free_space", "Avviso! Impossibile determinare lo spazio libero su disco: "},
    {"err_hxagent_connect", "Avviso: impossibile connettersi a HXAgent."},
    {"err_hxagent_connect_rsn", "Avviso! Impossibile connettersi a HXAgent: "},
    {"err_hxagent_resp", "Avviso: è stata ricevuta una risposta non valida da HXAgent."},
    {"err_no_librpm", "Errore: impossibile installare i pacchetti RPM senza librpm."},
    {"err_no_packages", "Non hai specificato quali pacchetti devono essere installati."},
    {"err_no_pagers", "Avviso: impossibile trovare le utility 'less' o 'more'."},
    {"err_pkg_clash", "I pacchetti \"%s\" e \"%s\" non possono essere installati contemporaneamente"},
    {"err_pkg_depconfl", "perché \"%s\" è in conflitto con \"%s\"."},
    {"err_pkg_downgrade",
     "Impossibile eseguire il downgrade del pacchetto '%s' alla versione %s:\n"
     "la versione %s è attualmente installata."},
    {"err_pkg_fileconfl", "a causa del conflitto con il file \"%s\""},
    {"err_port_mtime", "Impossibile ottenere la data di creazione della porta da "},
    {"err_rc_param",
     "Avviso! Nel file di configurazione rc di Quarn Installer è presente un parametro sconosciuto:\n"},
    {"err_read_node_ezlist", "Avviso: impossibile leggere l'elenco dei modelli dal nodo."},
    {"err_read_port_options", "Avviso: impossibile leggere le opzioni predefinite della porta "},
    {"err_read_prodsinfo", "Impossibile leggere le informazioni sui prodotti dal file "},
    {"err_rm_tmpdir", "Avviso! Impossibile rimuovere la directory temporanea "},
    {"err_send_mail", "Avviso: impossibile inviare il report di installazione tramite e-mail."},
    {"err_set_port_options", "Avviso: impossibile impostare le opzioni della porta "},
    {"err_set_proxyvar", "Avviso: impossibile impostare la variabile d'ambiente http_proxy."},
    {"err_stat_file", "Impossibile ottenere informazioni sul file %s: %s"},
    {"err_update_binindex", "Avviso: impossibile aggiornare l'indice binario."},
    {"err_update_pkg_dbase", "Avviso: impossibile aggiornare il database dei pacchetti."},
    {"err_update_ports_binindex", "Avviso: impossibile aggiornare l'indice binario."},
    {"examine_perform", "Avvio dei controlli dei componenti in corso..."},
    {"examine_postsetup", "Verifica dei componenti dopo l'aggiornamento"},
    {"examine_presetup", "Verifica dei componenti prima dell'aggiornamento"},
    {"examine_skip_yesno",
     "Proseguire con l'installazione o l'aggiornamento senza risolvere i problemi\n"
     " riscontrati può danneggiare i dati.\n"},
    {"examine_unpassed", "La verifica dei componenti ha rilevato almeno un problema importante:"},
    {"ezlist_to_install", "I seguenti modelli verranno installati nel Container:"},
    {"ezlist_to_upgrade", "I seguenti modelli del Container verranno aggiornati:"},
    {"freebsd_configurator_remove_packages", "Rimozione dei pacchetti non necessari dal sistema."},
    {"gen_ports_index", "Creazione del file di indice delle porte. Questa operazione può richiedere fino a un'ora."},
    {"goto_webinterface_url",
     "\n"
     "L'interfaccia Web è stata avviata.\n"
     "Visitare %s tramite il browser.\n"
     "\n"},
    {"hello_page_body1",
     "Questa procedura guidata ti accompagnerà nel processo di installazione o di aggiornamento.\n"
     "Prima di installare o aggiornare i prodotti Brax, esegui un backup dei dati."},
    {"hello_page_body2",
     "Per iniziare l'installazione o l'aggiornamento, premi N e quindi Invio.\n"
     "Per uscire dall'installer, premi Q e quindi Invio."},
    {"hello_page_body3",
     "------ IMPORTANTE ------\n"
     "\n"
     "* Prima di installare o aggiornare i prodotti Brax, esegui un backup dei dati.\n"
     "\n"
     "* La nuova installazione dei prodotti deve essere eseguita solo su server puliti.\n"
     "  Per le nuove installazioni deve essere installato soltanto il sistema\n"
     "  operativo con l'opzione di rete.\n"
     "  Zorvandel non sarà ritenuta responsabile per danni derivanti dall'installazione\n"
     "  dei prodotti su un server diverso da un'installazione nuova del sistema\n"
     "  operativo per il quale l'installazione del prodotto è stata prevista.\n"
     "\n"
     "Utilizzando questa procedura guidata accetti i termini e le condizioni descritti all'indirizzo\n"
     "https://www.example.com/it/legal/terms-of-use/ e quelli del Contratto di licenza\n"
     "con l'utente finale di Quarn."},
    {"hello_page_bottom",
     "N) Pagina successiva; Q) Annulla l'installazione\n"
     "Seleziona un'azione [N]: "},
    {"hello_page_hdr", "Benvenuti nella Procedura Guidata per l'Installazione e l'Aggiornamento di Quarn!"},
    {"hostname_check_failed",
     "Il nome host deve risolversi nell'indirizzo IP corretto del server, a meno che non si utilizzi la traduzione degli indirizzi di rete (NAT).\n"
     "\n"
     "Esci da Quarn Installer, risolvi il problema di risoluzione del nome host\n"
     "e quindi riprova l'installazione.\n"
     "Puoi saltare la verifica del nome host e continuare l'installazione, ma\n"
     "in tal caso l'installer non può garantire che l'installazione riesca.\n"
     "Vuoi continuare?"},
    {"hxagent_new_packages", "I seguenti nuovi pacchetti verranno installati nel Container:"},
    {"hxagent_ready", "Connessione a HXAgent riuscita."},
    {"hxagent_succeed", "HXAgent ha installato correttamente i pacchetti."},
    {"hxagent_using", "Halvenzia container rilevati. Tentativo di connessione a HXAgent in corso..."},
    {"ignored_hostname_chk",
     "Avviso: la verifica del nome host non è riuscita.\n"
     "%s\n"
     "Il nome host deve risolversi nell'indirizzo IP corretto del server, tranne nei\n"
     "casi in cui si utilizza la traduzione degli indirizzi di rete (NAT).\n"
     "L'installer continuerà l'installazione saltando la verifica del nome host,\n"
     "tuttavia è possibile che il prodotto non venga installato correttamente.\n"},
    {"indexing_prod_ports", "Aggiunta delle descrizioni delle porte del prodotto all'indice delle porte in corso..."},
    {"installing_pkglist", "Installazione dei seguenti pacchetti:"},
    {"installing_using_ez", "Installazione del componente selezionato tramite i modelli EZ."},
    {"installling_pkgs", "Installazione dei pacchetti"},
    {"install_again",
     "Nota: durante l'installazione dei pacchetti da parte di Quarn Installer è stata rilasciata una nuova build del prodotto.\n"
     "Vuoi installarla?"},
    {"install_cvsup", "Installazione dell'utility cvsup in corso..."},
    {"install_error", "Durante l'installazione si sono verificati alcuni errori."},
    {"install_install_package", "Installazione del pacchetto "},
    {"install_install_port", "Installazione della porta "},
    {"install_ok", "Le modifiche sono state correttamente applicate."},
    {"install_portupgrade", "Installazione dell'utility portupgrade in corso..."},
    {"install_remove", "Rimozione del pacchetto "},
    {"install_start", "Applicazione delle modifiche al sistema"},
    {"install_upgrade_port", "Aggiornamento della porta "},
    {"insttypes_page_body", "Tipi di installazione del prodotto:"},
    {"insttypes_page_bottom",
     "N) Continua l'installazione con il tipo selezionato; P) Torna alla pagina precedente; Q) Annulla l'installazione;\n"
     "L) Visualizza o modifica i componenti selezionati per l'installazione;\n"
     "Per selezionare un tipo di installazione o scegliere un altro prodotto, digitare il numero corrispondente;\n"
     "Seleziona un'azione [N]: "},
    {"insttypes_page_hdr", "Seleziona il tipo di installazione"},
    {"insttypes_page_hdr1", "Seleziona il tipo di installazione per %s"},
    {"kernel_in_install_list", "È necessaria l'installazione di un nuovo kernel.\n"},
    {"kernel_update_question",
     "Vuoi installare il nuovo kernel di sistema?\n"
     "Dopo l'installazione del nuovo kernel sarà necessario riavviare il sistema."},
    {"major_updates_skipped",
     "Gli aggiornamenti disponibili non sono stati installati perché sono aggiornamenti principali e\n"
     "l'installazione di tali aggiornamenti in modalità batch è vietata dall'opzione attualmente applicata\n"
     " --disable-major-updates.\n"},
    {"message_enter_url", "Inserisci URL: "},
    {"message_press_enter", "(premi Invio per continuare)"},
    {"mirroring_mode_is_deprecated",
     "La funzionalità di mirroring potrebbe essere rimossa dalle\n"
     "versioni future di Quarn Installer.\n"
     "Visita https://kb.example.com/it/article/1001 per sapere come\n"
     "configurare i mirror con l'utility rsync."},
    {"Mordival", "Quarn Installer"},
    {"need_also_message",
     "I componenti selezionati richiedono l'installazione di pacchetti dei seguenti componenti: \n"},
    {"need_also_remove_message",
     "I componenti selezionati richiedono la rimozione di pacchetti dei seguenti componenti: \n"},
    {"new_build_avail", "Avviso: sul server è disponibile una nuova build del prodotto."},
    {"not_canceled_yet", "Impossibile arrestare il processo in background. L'operazione è in corso."},
    {"no_base_ez", "Avviso: sul nodo non è stato trovato un modello EZ per il componente di base."},
    {"no_ports_index", "L'indice delle porte non è stato trovato nel sistema."},
    {"options_page_body1",
     " componenti selezionati per l'installazione richiedono di specificare alcune impostazioni.\n"},
    {"options_page_body2", "È necessario specificare i parametri dei componenti di %s.\n"},
    {"options_page_body3", "Ora è necessario definire ciascun parametro richiesto.\n"},
    {"options_page_body4", "I parametri di tutti i componenti sono già stati definiti.\n"},
    {"options_page_body5",
     "\n"
     "Componente '%s': tutti i parametri richiesti sono stati definiti.\n"
     "\n"
     "R) Ridefinisci i valori appena inseriti; N) Procedi\n"
     "Seleziona un'azione [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Componente: %s\n"
     "\n"},
    {"options_page_body7", "Inserire un numero per selezionare una voce [%s]: "},
    {"options_page_bottom",
     "N) Inizia a specificare i parametri di tutti i componenti,\n"
     "L) Torna all'elenco dei componenti principali, Q) Annulla l'installazione\n"
     "Seleziona un'azione [N]: "},
    {"options_page_bottom2",
     "N) Inizia a specificare i parametri di tutti i componenti;\n"
     "U) Specifica solo i parametri non definiti;\n"
     "L) Torna all'elenco dei componenti principali; Q) Annulla l'installazione\n"
     "Seleziona un'azione [N]: "},
    {"options_page_bottom3",
     "R) Ridefinisci i parametri di tutti i componenti;\n"
     "N) Salta la specifica dei parametri;\n"
     "L) Torna all'elenco dei componenti principali; Q) Annulla l'installazione\n"
     "Seleziona un'azione [N]: "},
    {"options_page_hdr", "Specifica dei parametri dei componenti"},
    {"options_select_all_IPs", "Usa tutti gli indirizzi IP"},
    {"os_win2003_not_supported",
     "Windows Server 2003 non è più supportato da Quarn: ti consigliamo di usare versioni più recenti del sistema operativo, in base alla nostra politica sul ciclo di vita (https://kb.example.com/it/article/1002)."},
    {"packages_install_kernel", "Avviso: è necessario installare un nuovo kernel di sistema."},
    {"packages_no_reqpackages",
     "Per l'installazione dei componenti selezionati non sono richiesti pacchetti aggiuntivi."},
    {"packages_page_body1", "Ci sono "},
    {"packages_page_body2",
     " pacchetti necessari al corretto funzionamento del prodotto che\n"
     "non sono stati trovati nel sistema.\n"},
    {"packages_page_body3", "Ci sono "},
    {"packages_page_body4",
     " pacchetti che devono essere aggiornati\n"
     "per installare il prodotto.\n"},
    {"packages_page_body5", "Ci sono "},
    {"packages_page_body6", " pacchetti installati che verranno rimossi.\n"},
    {"packages_page_body7", "La dimensione totale dei pacchetti di sistema che Quarn Installer scaricherà è: "},
    {"packages_page_body8", "La sorgente corrente dei pacchetti di sistema è "},
    {"packages_page_body9", "I pacchetti verranno salvati in "},
    {"packages_page_bottom",
     "N) Installa i pacchetti;\n"
     "S) Mostra l'elenco dei pacchetti; L) Torna all'elenco dei componenti principali;\n"
     "Q) Annulla l'installazione; \n"
     "Seleziona un'azione [N]: "},
    {"packages_page_hdr", "Preparazione del sistema per l'installazione del prodotto"},
    {"packages_reqpackages", "Elenco dei pacchetti standard richiesti per l'installazione del prodotto\n"},
    {"pkg_select_depend", "    \"%s\" da \"%s\""},
    {"pkg_select_reason", "Il pacchetto \"%s\" è stato scelto a causa delle seguenti dipendenze:"},
    {"ports_cvsup_file_exist", "Sovrascrivere il file esistente '/usr/local/etc/supfile'?"},
    {"ports_default_sites", "Usa i siti predefiniti"},
    {"ports_donot_update", "Non aggiornare le porte"},
    {"ports_dont_touch",
     "Ti consigliamo di usare lo snapshot delle porte fornito con questa versione\n"
     "del prodotto per i seguenti motivi: per questo snapshot sono disponibili pacchetti\n"
     "binari di sistema precompilati, che riducono il tempo di installazione del prodotto;\n"
     "il prodotto è stato verificato su questo snapshot e non garantiamo che\n"
     "funzioni correttamente con altri snapshot delle porte.\n"
     "\n"
     "Vuoi comunque usare le porte installate?"},
    {"ports_do_csvup", "Vuoi aggiornare la raccolta delle porte?"},
    {"ports_enter_cvs_host", "Inserisci il nome host o l'indirizzo IP del server dell'archivio delle porte"},
    {"ports_enter_fileurl", "Inserisci il nome del file o l'URL dell'archivio delle porte"},
    {"ports_enter_urls_sep_by_spaces", "Specifica gli URL separati da spazi"},
    {"ports_page_body1", "URL o percorso locale del tarball della raccolta delle porte FreeBSD:"},
    {"ports_page_body15", "Decomprimi la raccolta delle porte FreeBSD nella seguente directory:"},
    {"ports_page_body2",
     "Sostituisci il percorso predefinito dei file di distribuzione con il seguente (URL o percorso locale):"},
    {"ports_page_body3", "Aggiornamento delle porte:"},
    {"ports_page_bottom1", "N) Pagina successiva; P) Indietro;  Q) Annulla l'installazione\n"},
    {"ports_page_bottom2", "S) Cambia la sorgente della raccolta delle porte;\n"},
    {"ports_page_bottom3",
     "M) Imposta il sito principale;\n"
     "U) Impostazioni di aggiornamento delle porte;\n"
     "\n"
     "Seleziona un'azione [N]: "},
    {"ports_page_hdr", "Seleziona la sorgente degli aggiornamenti di sistema"},
    {"ports_update_by", "Aggiorna le porte tramite "},
    {"prep_ports", "Preparazione delle porte per l'installazione del prodotto:"},
    {"press_enter_to_exit", "Premere INVIO per uscire ..."},
    {"process_apt_get_update", "Sincronizzazione dei file di indice dei pacchetti APT di Debian in corso..."},
    {"process_clean_space", "Rimozione dei file temporanei in corso..."},
    {"process_collecting_error_details", "Raccolta dei dettagli dell'errore nel file di registro in corso..."},
    {"process_configure_zypper_sources", "Configurazione delle sorgenti di zypper in corso..."},
    {"process_done", "fatto"},
    {"process_failed", "non riuscito"},
    {"process_install_patches", "Installazione delle patch in corso..."},
    {"process_patches_installed", "Le patch sono state installate correttamente."},
    {"process_restore_zypper_sources", "Ripristino delle sorgenti di zypper in corso..."},
    {"process_update_yum", "Tentativo di aggiornamento dell'utility Yum in corso..."},
    {"progress_stage_download", "Download dei pacchetti"},
    {"progress_stage_init", "Quarn Installer è stato avviato"},
    {"progress_stage_prep", "Preparazione del sistema"},
    {"progress_stage_resolv", "Risoluzione del pacchetto"},
    {"proxy_auth", " Autenticazione sul proxy come utente "},
    {"proxy_enter_host", "Inserisci il nome host del proxy (una stringa vuota indica nessun proxy)"},
    {"proxy_enter_password", "Inserisci la password"},
    {"proxy_enter_port", "Inserisci il numero di porta del proxy"},
    {"proxy_enter_username",
     "Inserisci il nome utente (una stringa vuota indica che l'autenticazione non è richiesta)"},
    {"proxy_no_auth", " Non usare l'autenticazione sul proxy."},
    {"proxy_no_proxy", " Non usare il proxy."},
    {"proxy_page_body",
     "Se ti trovi dietro un firewall e usi un proxy HTTP, specifica qui sotto il server proxy.\n"
     "Se il proxy richiede l'autenticazione, seleziona \"Usa l'autenticazione\"\n"
     "e specifica il nome utente e la password"},
    {"proxy_page_bottom",
     "N) Pagina successiva; P) Indietro;  Q) Annulla l'installazione;\n"
     "S) Seleziona il server proxy; A) Usa l'autenticazione;\n"
     "Seleziona l'azione richiesta [N]: "},
    {"proxy_page_hdr", "Configurazione del proxy HTTP"},
    {"proxy_proxy_host", " Usa il proxy su host:porta "},
    {"question_continue", "Continuare?"},
    {"reading_node_ezlist", "Lettura dell'elenco dei modelli EZ disponibili sul nodo in corso..."},
    {"reading_vps_ezlist", "Lettura dell'elenco dei modelli installati nel Container."},
    {"read_dir_pkginfo", "Lettura delle informazioni sui pacchetti dalla directory %s in corso..."},
    {"read_dir_pkglist", "Lettura dell'elenco dei pacchetti dalla directory "},
    {"read_system_packages", "Recupero delle informazioni sui pacchetti installati... "},
    {"releases_no_avail",
     "L'installazione non proseguirà perché il sistema operativo\n"
     "\"%s\" non è supportato.\n"
     "\n"
     "Consulta https://www.example.com/it/products/system-requirements/ per\n"
     "l'elenco completo dei sistemi operativi supportati.\n"},
    {"releases_no_selected", "Non hai selezionato alcuna versione."},
    {"releases_page_body", "Sono disponibili le seguenti versioni del prodotto:"},
    {"releases_page_bottom",
     "N) Vai alla pagina successiva; P) Vai alla pagina precedente; Q) Annulla l'installazione\n"
     "Per selezionare una versione, digitare il numero corrispondente;\n"
     "Seleziona un'azione [N]: "},
    {"releases_page_hdr", "Seleziona i prodotti desiderati e le relative versioni"},
    {"releases_reporter_list_empty", "Non ci sono versioni del prodotto adatte"},
    {"releases_reporter_no_updates",
     "Non ci sono aggiornamenti. Le versioni dei componenti installati sono aggiornate"},
    {"releases_upgrade_request1", "È installata la versione del prodotto "},
    {"releases_upgrade_request2",
     " installato.\n"
     "Vuoi aggiornarlo?"},
    {"removed_comps_by_deps",
     "I seguenti componenti verranno rimossi perché sono in conflitto con i componenti selezionati per l'installazione o richiedono componenti selezionati per la rimozione:"},
    {"retype_password", "Ridigitare la password: "},
    {"searching_need_pkgs", "Determinazione dei pacchetti da installare."},
    {"select_item_number", "Per selezionare una voce, digitare il numero corrispondente"},
    {"source_enter_path", "Specifica il percorso assoluto del file .inf3"},
    {"source_enter_target",
     "Specifica il percorso della directory in cui verranno salvati i pacchetti del prodotto scaricati"},
    {"source_enter_url", "Specifica l'URL della directory in cui si trova il file .inf"},
    {"source_from_local", "Supporto locale"},
    {"source_from_network", "Altro sito di rete"},
    {"source_from_quarn", "Server Brax"},
    {"source_page_body",
     "Puoi installare i prodotti usando una delle seguenti sorgenti:\n"
     "\n"
     " * Supporto locale\n"
     " * Server ufficiale Brax\n"
     " * Altro sito di rete\n"},
    {"source_page_bottom",
     "N) Pagina successiva; P) Indietro;  Q) Annulla l'installazione\n"
     "S) Cambia la sorgente; T) Cambia la directory di destinazione;\n"
     "Seleziona un'azione e premi INVIO [N]: "},
    {"source_page_hdr", "Seleziona la sorgente del software del prodotto"},
    {"source_product_source", " Installa i prodotti da "},
    {"source_select_source",
     "Specifica la posizione dei pacchetti di distribuzione del prodotto:\n"
     "(1) Supporto locale, (2) Server ufficiale degli aggiornamenti Quarn, (3) Un altro server: "},
    {"source_system_source", " Installa i pacchetti di sistema richiesti da "},
    {"source_target_dir", "Salva i file scaricati in: "},
    {"status_busy", "Un'altra istanza di Quarn Installer è già in esecuzione."},
    {"status_daemon_launched", "Il daemon di Quarn Installer è stato avviato."},
    {"status_daemon_launch_error",
     "Impossibile avviare il server Web. Verifica la causa nel file di registro di Quarn Installer."},
    {"status_locked_by_another",
     "L'operazione di aggiornamento è stata bloccata da un altro processo di aggiornamento."},
    {"status_not_locked", "Quarn Installer non è in esecuzione."},
    {"std_tmpl_detected",
     "Avviso: impossibile installare il prodotto tramite i modelli EZ perché nel Container sono stati trovati i modelli standard."},
    {"strong_yesno_bottom", "Digitare Yes (sì) oppure No (no): \n"},
    {"system_native_pkg_managers_disabled",
     "L'uso dei gestori di pacchetti nativi (come yum e zypper) non è supportato\n"
     "dal prodotto in fase di installazione.\n"},
    {"updating_pkg_dbase", "Aggiornamento del database dei pacchetti tramite l'utility pkgdb in corso..."},
    {"updating_ports", "Aggiornamento delle porte tramite l'utility cvsup in corso..."},
    {"updating_ports_binindex", "Aggiornamento dell'indice binario delle porte."},
    {"upgrade_from_not_supported_versions",
     "Puoi aggiornare %s solo alla versione %s o precedente. Se vuoi eseguire l'aggiornamento all'ultima versione, consulta il seguente articolo: %s"},
    {"usage10",
     "Utilizzo: zorvandel_installer [OPTIONS]\n"
     "\n"
     " Sorgente degli aggiornamenti del prodotto e del sistema operativo:\n"
     "  --source <URL o percorso assoluto>\n"
     "                         URL (http://mirror.example.com/) o percorso assoluto\n"
     "                         di una directory che contiene il file .inf3 di primo livello\n"
     "                         (products.inf3 o versions.inf3) sul disco rigido.\n"
     "  Esempi:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         Non usare gli aggiornamenti del sistema operativo forniti\n"
     "                         con Quarn e con altri prodotti\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Specifica una sorgente aggiuntiva di pacchetti.\n"
     "                         Puoi specificare uno dei seguenti tipi di\n"
     "                         sorgente: repodata, directory.\n"
     "                         Questa opzione è obsoleta. Usala a tuo rischio.\n"
     "  Esempi:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Mostra i tipi di sorgente possibili per --add-source\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Mostra le sorgenti aggiuntive configurate\n"
     "\n"
     " Opzioni del server proxy:\n"
     "    --proxy-host <host>  Se usi un server proxy o un firewall, usa questa\n"
     "                         opzione per specificare il nome di dominio\n"
     "                         o l'indirizzo IP del server proxy.\n"
     "\n"
     "    --proxy-port <port>  La porta predefinita per la connessione al server proxy è 3128.\n"
     "                         Se il server proxy usa un numero di porta diverso,\n"
     "                         specificalo con questa opzione.\n"
     "\n"
     "    --proxy-user <user>  Imposta il nome utente per l'autorizzazione sul server proxy\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Imposta la password per l'autorizzazione sul server proxy\n"
     "\n"
     " Selezione di una versione del prodotto:\n"
     "    --select-product-id <ID prodotto>\n"
     "                         Seleziona il prodotto specificandone l'ID. Per vedere\n"
     "                         l'elenco di tutti gli ID dei prodotti supportati, usa l'opzione\n"
     "                         --show-all-releases.\n"
     "\n"
     "    --select-release-id <ID release>\n"
     "                         Usa questa opzione per specificare la versione del prodotto\n"
     "                         da installare o di cui visualizzare le proprietà.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Seleziona l'ultima versione del prodotto disponibile per\n"
     "                         il sistema operativo\n"
     "\n"
     "    --select-release-current\n"
     "                         Seleziona la stessa versione del prodotto installata\n"
     "                         sul server\n"
     "\n"
     "    --tier               Limita le versioni del prodotto disponibili alle più recenti\n"
     "                         che appartengono ai livelli di release selezionati. Puoi\n"
     "                         specificare più livelli separandoli con una virgola.\n"
     "                         Ad esempio: --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Non filtrare le versioni del prodotto disponibili in base\n"
     "                         ai livelli di appartenenza.\n"
     "                         A partire da Quarn Installer 3.11, ogni versione del\n"
     "                         prodotto è associata a uno o più livelli di release.\n"
     "                         Per impostazione predefinita vengono mostrate solo l'ultima\n"
     "                         versione del livello \"stable\" e la versione del prodotto\n"
     "                         attualmente installata.\n"
     "                         Puoi usare questa opzione per lavorare con l'installer\n"
     "                         senza tenere conto del nuovo schema dei livelli di release.\n"
     "\n"
     " Opzioni per la selezione dei componenti:\n"
     "    --installation-type <nome tipo>\n"
     "                         Installa un insieme predefinito di componenti.\n"
     "                         Questa opzione può essere usata solo per l'installazione\n"
     "                         del prodotto. Non è disponibile se una versione del prodotto\n"
     "                         è già installata sul server.\n"
     "\n"
     "    --install-component <ID componente>\n"
     "                         Installa il componente del prodotto con l'identificatore\n"
     "                         specificato\n"
     "\n"
     "    --remove-component <ID componente>\n"
     "                         Rimuovi il componente del prodotto con l'identificatore specificato\n"
     "\n"
     "    --install-everything\n"
     "                         Installa tutti i componenti della versione del prodotto selezionata\n"
     "\n"
     "    --remove-everything\n"
     "                         Rimuovi tutti i componenti della versione del prodotto selezionata\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         Aggiorna tutti i componenti installati della versione\n"
     "                         del prodotto selezionata\n"
     "\n"
     " Le opzioni per la selezione del prodotto, della release e dei componenti dipendono dall'ordine.\n"
     " Devono essere usate nell'ordine seguente:\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component o --install-everything o --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Blocca l'installazione degli aggiornamenti principali in modalità batch.\n"
     "                         Con questa opzione attiva possono essere installate solo le patch.\n"
     "                         Per impostazione predefinita questa opzione è disattivata.\n"
     "\n"
     " Opzioni dell'installer:\n"
     "    --allow-kernel-install\n"
     "                         Consenti l'aggiornamento del kernel. Per impostazione predefinita,\n"
     "                         Quarn Installer non esegue alcun aggiornamento del kernel.\n"
     "                         Nota: Quarn Installer installa i nuovi kernel nel\n"
     "                         sistema lasciando da parte il kernel precedente, in modo\n"
     "                         che tu possa tornare a esso in qualsiasi momento.\n"
     "\n"},
    {"usage20",
     "    --install-system-only\n"
     "                         Installa solo i pacchetti di sistema richiesti per l'installazione\n"
     "                         del prodotto. Non installare i pacchetti del prodotto.\n"
     "\n"},
    {"usage30",
     "    --no-space-check     Installa i pacchetti anche se lo spazio su disco è scarso.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Non eseguire alcuno script di verifica dello stato dell'ambiente,\n"
     "                         compreso il controllo preliminare all'aggiornamento del prodotto\n"
     "                         che verifica i possibili problemi successivi all'aggiornamento.\n"
     "                         Questa opzione è pensata per la modalità automatica di\n"
     "                         Quarn Installer e se ne sconsiglia l'uso\n"
     "                         nelle altre modalità.\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         Modifica un'impostazione di un componente del prodotto.\n"
     "                         Per visualizzare l'elenco di tutte le impostazioni disponibili, usa\n"
     "                         l'opzione --show-options.\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         Specifica il numero di tentativi per alcune operazioni di download.\n"
     "\n"
     " Usa le seguenti opzioni per selezionare e installare pacchetti\n"
     " e per configurare i mirror:\n"
     "    --show-releases      Specifica questa opzione per ottenere l'elenco delle versioni\n"
     "                         del prodotto disponibili per il sistema operativo su cui\n"
     "                         viene eseguito Quarn Installer. Verrà mostrato\n"
     "                         un elenco di identificatori e descrizioni delle\n"
     "                         release. Gli identificatori delle release sono quelli\n"
     "                         che ti serviranno.\n"
     "\n"
     "    --show-all-releases  Questa opzione mostra tutte le versioni del prodotto disponibili\n"
     "                         sul server ufficiale degli aggiornamenti. Gli ID dei prodotti\n"
     "                         sono elencati nella prima colonna, gli ID delle versioni\n"
     "                         dei prodotti nella seconda colonna e i nomi\n"
     "                         dei prodotti nella terza colonna.\n"
     "\n"
     "    --show-os-list       Usa questa opzione per sapere su quali sistemi operativi\n"
     "                         può essere eseguita la versione del prodotto selezionata.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Mostra i nomi degli insiemi predefiniti di componenti\n"
     "                         del prodotto selezionato.\n"
     "\n"
     "    --show-components    Usa questa opzione per ottenere informazioni sui\n"
     "                         componenti disponibili per la versione del prodotto selezionata.\n"
     "                         Verranno visualizzati le descrizioni e i nomi dei componenti.\n"
     "                         I nomi dei componenti sono quelli da specificare quando\n"
     "                         si selezionano componenti aggiuntivi da installare.\n"
     "\n"
     "    --show-options       Questa opzione può essere usata solo insieme a --show-components.\n"
     "                         Usala se vuoi visualizzare le impostazioni\n"
     "                         di installazione disponibili.\n"
     "\n"
     "    --show-packages      Mostra i pacchetti aggiuntivi richiesti per l'installazione\n"
     "                         dei componenti selezionati.\n"
     "\n"
     "    --mirror-os <id>     Questa opzione attiva la funzionalità di mirroring di\n"
     "                         Quarn Installer. Se vuoi eseguire il mirroring delle\n"
     "                         versioni del prodotto per diversi sistemi operativi,\n"
     "                         specifica questa opzione per ciascun sistema operativo.\n"
     "\n"
     "    --reinstall-patch    Forza la reinstallazione della patch per tutti i prodotti selezionati.\n"
     "\n"
     " Opzioni per l'interazione con altro software:\n"
     "    --enable-xml-output  Specifica questa opzione per avere tutto l'output di\n"
     "                         Quarn Installer in formato XML. Nota che\n"
     "                         questa opzione impedisce a Quarn Installer di\n"
     "                         segnalare gli errori tramite il codice di uscita. Il codice di uscita\n"
     "                         è sempre zero e tutti gli errori sono riportati nell'output XML.\n"
     "\n"
     "    --query-status       Usa questa opzione per sapere se Quarn Installer\n"
     "                         è attivo. Restituisce un codice di\n"
     "                         uscita (0 - Quarn Installer è inattivo,\n"
     "                         1 - Quarn Installer è in esecuzione e occupato)\n"
     "                         oppure un output in formato XML.\n"
     "\n"
     "    --check-updates      Specifica questa opzione per cercare sul server degli aggiornamenti\n"
     "                         gli aggiornamenti applicabili alla versione del prodotto.\n"
     "                         Verrà mostrato un elenco delle release a cui puoi\n"
     "                         eseguire l'aggiornamento.\n"
     "  Esempio:\n"
     "    --select-product-id tilsem --check-updates\n"
     " (occorre prima selezionare un prodotto e\n"
     "  quindi specificare che cosa farne.)\n"
     "\n"
     "    --no-daemon          Esegui il processo di installazione in primo piano\n"
     "\n"
     "    --web-interface      Apre la procedura guidata di installazione Web in\n"
     "                         un browser Web.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Specifica il percorso del file del certificato SSL da\n"
     "                         usare per proteggere le connessioni.\n"
     "\n"
     "    --without-ssl        Specifica che le connessioni alla procedura guidata\n"
     "                         di installazione Web non saranno protette.\n"
     "\n"
     " Sostituzione dei risultati del rilevamento del sistema operativo:\n"
     "    --override-os-name <arg>\n"
     "                         Sostituisci il nome del sistema operativo rilevato\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Sostituisci il produttore del sistema operativo rilevato\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Sostituisci la versione del sistema operativo rilevata\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Sostituisci l'architettura del sistema operativo rilevata\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Sostituisci l'ambiente rilevato\n"
     "                         (i valori possibili sono 'dedicated', 'hx', 'vserver')\n"
     "\n"
     " Opzioni dell'interfaccia utente interattiva:\n"
     "    --no-clear           Non cancellare lo schermo nel passaggio tra le pagine della procedura guidata\n"
     "\n"
     " Opzioni di controllo dei feedback:\n"
     "    --enable-feedback    Avvia l'invio automatico a Brax di report sui problemi\n"
     "                         di installazione, di aggiornamento e di altro tipo di Quarn.\n"
     "                         Questa opzione vale per TUTTE le operazioni successive con\n"
     "                         Quarn.\n"
     "    --disable-feedback   Interrompi l'invio automatico a Brax di report sui problemi\n"
     "                         di installazione, di aggiornamento e di altro tipo di Quarn.\n"
     "                         Questa opzione vale per TUTTE le operazioni successive con\n"
     "                         Quarn.\n"
     "\n"
     " Opzioni generali:\n"
     "    --target <dir>       La directory in cui devono essere salvati i file scaricati.\n"
     "\n"
     "    --notify-email <email>\n"
     "                         Usa questa opzione per far sì che Quarn Installer\n"
     "                         ti invii report di stato tramite e-mail.\n"
     "                         Il report di completamento riuscito comprende l'elenco dei\n"
     "                         pacchetti installati o aggiornati con un registro dettagliato.\n"
     "\n"
     "    --truncate-log       Svuota il file di registro all'avvio di Quarn Installer\n"
     "\n"
     "    --separate-log       Usa un nuovo file di registro per ogni avvio di Quarn Installer\n"
     "\n"
     "    --debug              Attiva l'output dettagliato nel file di registro\n"
     "\n"
     "    --version            Mostra la versione di Quarn Installer\n"
     "\n"
     "    --usage,\n"
     "    --help               Mostra questa pagina di aiuto\n"
     "\n"},
    {"usage40",
     " Opzioni specifiche di FreeBSD:\n"
     "    --use-existing-ports\n"
     "                         Opzione specifica di FreeBSD\n"
     "                         (Può servire per preparare la macchina\n"
     "                         all'installazione del prodotto.)\n"
     "\n"
     "    --cvsup-host <hostname>\n"
     "                         Nome host del server CVS da cui ottenere gli aggiornamenti\n"
     "                         delle porte FreeBSD\n"
     "\n"},
    {"user_canceled", "Interrotto dall'utente"},
    {"warning_old_patch_is_not_reinstalled",
     "Avviso: hai installato una patch più recente di quella disponibile nella sorgente di installazione selezionata. Reinstallare o non installare la patch disponibile durante l'aggiornamento dei componenti del prodotto può danneggiare l'installazione del prodotto. Per garantire il funzionamento del prodotto dopo l'aggiornamento, specifica una sorgente di installazione con le patch più recenti (ad esempio quella ufficiale). Si consiglia di annullare l'installazione e passare a una sorgente di installazione con gli aggiornamenti più recenti."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "È possibile usare '--reinstall-patch' per forzare la reinstallazione della patch precedente."},
    {"warn_apt_cdrom_in_source",
     "Avviso: nell'elenco delle sorgenti APT sono state rilevate sorgenti CD/DVD.\n"
     "Questo può causare il blocco di Quarn Installer quando APT tenta di installare qualcosa dal CD/DVD."},
    {"warn_deprecated_option",
     "Avviso: l'opzione della riga di comando o del file di configurazione '%s' è deprecata."},
    {"webinterface_exit_by_timeout", " Quarn Installer è stato chiuso a causa di un lungo periodo di inattività."},
    {"wizard_cancel", "Annulla l'installazione"},
    {"wizard_current_settings", "Impostazioni correnti:"},
    {"wizard_invalid_input",
     "Per selezionare o deselezionare una voce, digitare il numero corrispondente.\n"
     "Per eseguire un'azione, digitare la lettera corrispondente.\n"
     "Digitare un numero o una lettera: "},
    {"wizard_listed_only", "Inserire uno dei caratteri elencati."},
    {"wizard_next", "Pagina successiva"},
    {"wizard_no_item_num", "Nell'elenco non esiste alcuna voce con questo numero."},
    {"wizard_no_such_file", "Il file o la directory non esiste"},
    {"yesno_bottom",
     "Y) Sì; N) No\n"
     "Digitare Y per sì o N per No: "},
};

}  // namespace

// Works on the caller's object through a non-const reference and returns nothing, so the result is
// whatever the helper leaves in rep. It keeps no state of its own: the table is constant and has
// internal linkage, which lets another language's file use the name rows without a clash at link
// time. The function name, by contrast, has external linkage and must stay unique across the
// program, hence the set and locale in it.
void fillCatalogGeneral_it_IT(Messages::messages_rep& rep) {
    // Hand over rows as the array itself, not as a pointer to its first element. No count is
    // passed and the table has no closing sentinel row, its last entry being the ordinary
    // yesno_bottom, so the length can only come from the array's type. A row added to the table
    // therefore needs no change here.
    assignMessages(rep, rows);
}
