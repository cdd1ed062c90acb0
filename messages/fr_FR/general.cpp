// French texts of the general message set.
#include "messages/fillers.h"

namespace {

const MessageText rows[] = {
    {"added_comps_by_deps",
     "Les composants suivants seront installés car ils sont requis par les composants que vous avez sélectionnés :"},
    {"ask_customer_feedback",
     "Voulez-vous aider Brax à améliorer ses produits en envoyant des informations \n"
     "sur les problèmes d'installation, de mise à niveau et autres ?"},
    {"cancel_uninstallation", "La suppression a été annulée par l'utilisateur."},
    {"checking_comps_status", "Détection des composants du produit installés."},
    {"checking_deps", "Vérification de la résolution des dépendances des packs."},
    {"check_system_packages", "Vérification des packs installés ... "},
    {"components_allready_installed",
     "Vous avez déjà la dernière version du ou des produits et tous les composants sélectionnés\n"
     " installés. L'installation va s'arrêter."},
    {"components_atleast_one", "Pour continuer, vous devez sélectionner au moins un composant."},
    {"components_deny_implicit_remove",
     "Pour supprimer ce composant, vous devez d'abord supprimer les composants qui ne peuvent pas être supprimés implicitement : "},
    {"components_install_also", "installer ou mettre à niveau les composants suivants : "},
    {"components_install_remove_them", "Voulez-vous le faire ?"},
    {"components_page_body1", "Afficher les composants du produit :"},
    {"components_page_body2", "Veuillez sélectionner les composants de %s que vous voulez installer :"},
    {"components_page_body3", "Sélectionnez les composants que vous voulez installer :"},
    {"components_page_bottom_bottom_group", "Tapez un nombre ou un caractère de l'action désirée [L]: "},
    {"components_page_bottom_bottom_main", "Tapez un nombre ou un caractère de l'action désirée [N]: "},
    {"components_page_bottom_head_group",
     "(A) Sélectionner tout, (D) Désélectionner tout,\n"
     "(L) Retour à la liste des composants primaires, (Q) Annuler l'installation\n"},
    {"components_page_bottom_head_main",
     "N) Page suivante ; P) Revenir ; Q) Annuler l'installation ;\n"
     "A) Sélectionner tout ; D) Désélectionner tout ;\n"},
    {"components_page_bottom_toggle_components",
     "Pour sélectionner ou désélectionner un composant, tapez son numéro ;\n"},
    {"components_page_bottom_toggle_groups",
     "Tapez un numéro pour changer l'état du composant ou afficher le groupe ;\n"},
    {"components_page_hdr", "Liste des composants primaires"},
    {"components_page_hdr1", "Liste des composants principaux pour "},
    {"components_page_num_selected", "%s composants sur %s sélectionnés"},
    {"components_remove_also", "supprimer les composants suivants : "},
    {"components_toggle_also", "Pour changer l'état de ce composant, vous devez aussi"},
    {"components_unmark_also", "désélectionner les composants suivants : "},
    {"confirm_reinstallation_of_old_patch",
     "Je veux réinstaller l'ancien correctif (si vous décochez cette case, la réinstallation du correctif sera ignorée)"},
    {"confirm_uninstallation", "Voulez-vous vraiment supprimer %s ?"},
    {"confirm_uninstallation_title", "Suppression de %s"},
    {"deploying_prodports", "Déploiement des ports du produit ..."},
    {"deploying_sysports", "Déploiement de l'archive des ports FreeBSD ..."},
    {"deps_long_report",
     "D'autres problèmes se sont également produits. Pour en savoir plus,\n"
     "consultez le fichier de log : %s.\n"},
    {"deps_report_head", "Les éléments suivants peuvent provoquer l'échec de l'installation :"},
    {"diskspace_page_bottom",
     "N) Page suivante ; P) Précédent ; Q) Annuler l'installation\n"
     "Choisissez une action [N] : "},
    {"diskspace_page_dir_required", "%s : %.2f Mo.\n"},
    {"diskspace_page_hdr", "Détermination de l'espace disque libre"},
    {"diskspace_page_need_free", "Vous devez libérer %.2f Mo.\n"},
    {"diskspace_page_required_in_dirs", "Espace disque requis dans les répertoires suivants :\n"},
    {"diskspace_page_total_required", "Total requis : %.2f Mo, disponible %.2f Mo.\n"},
    {"downloading_ports_index", "Tentative de téléchargement de l'index des ports ..."},
    {"download_completed", "terminé."},
    {"download_done", "est terminé."},
    {"download_ext_catalog_feed", "Téléchargement des données du catalogue d'extensions..."},
    {"download_file", "Fichier en cours de téléchargement "},
    {"dpkg_register_new_arch", "Enregistrement de la prise en charge de l'architecture %s"},
    {"error_rep_again", "Veuillez réessayer d'installer les packs plus tard."},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "Vous pouvez contacter le support technique des façons suivantes :\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Envoyez un e-mail à\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Envoyez une demande via le formulaire en ligne à\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Appelez le \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "Veuillez résoudre ce problème et réessayer d'installer les packs.\n"
     "Si vous ne pouvez pas résoudre le problème vous-même, contactez le support technique du produit."},
    {"error_supp_need", "Veuillez contacter le support technique du produit."},
    {"error_supp_none", "Veuillez résoudre ce problème et réessayer d'installer les packs."},
    {"error_sys_broken", "Attention ! Votre logiciel risque de ne pas fonctionner."},
    {"error_sys_stable", "Tous les packs n'ont pas été installés."},
    {"error_sys_unsure",
     "Attention ! Tous les packs n'ont pas été installés.\n"
     "Veuillez vérifier que les services de votre système fonctionnent."},
    {"err_apt_reference",
     "Avertissement : le fichier de configuration du Programme d'installation de Quarn contient une référence incorrecte\n"
     "au référentiel de packages APT. Ce référentiel ne sera donc pas mis en miroir."},
    {"err_chk_md5", "Impossible de calculer une somme de contrôle pour le fichier "},
    {"err_comp_version", "Erreur : impossible de détecter la version du composant installé "},
    {"err_dep_from_pkg_unresolved",
     "%s : aucune solution appropriée n'a été trouvée\n"
     "pour la dépendance \"%s\".\n"},
    {"err_downl_ports_index", "Attention ! Echec du téléchargement de l'index des ports."},
    {"err_get_free_space", "Attention ! Impossible de déterminer l'espace disque libre : "},
    {"err_hxagent_connect", "Attention ! Impossible de se connecter à HXAgent."},
    {"err_hxagent_connect_rsn", "Attention ! Impossible de se connecter à HXAgent : "},
    {"err_hxagent_resp", "Attention ! Une réponse mal formée a été reçue de HXAgent."},
    {"err_no_librpm", "Erreur : impossible d'installer des packages RPM sans librpm."},
    {"err_no_packages", "Vous n'avez pas indiqué les packs à installer."},
    {"err_no_pagers", "Attention ! Impossible de trouver l'utilitaire 'less' ou 'more'."},
    {"err_pkg_clash", "Les packs \"%s\" et \"%s\" ne peuvent pas être installés en même temps"},
    {"err_pkg_depconfl", "car \"%s\" est en conflit avec \"%s\"."},
    {"err_pkg_downgrade",
     "Impossible de rétrograder le pack '%s' vers la version %s :\n"
     "  la version %s est actuellement installée."},
    {"err_pkg_fileconfl", "en raison du conflit avec le fichier \"%s\""},
    {"err_port_mtime", "Impossible de récupérer la date de création du port depuis "},
    {"err_rc_param",
     "Attention ! Il y a un paramètre inconnu dans le fichier de configuration rc du Programme d'installation de Quarn :\n"},
    {"err_read_node_ezlist", "Attention ! Impossible de lire la liste des templates depuis le node."},
    {"err_read_port_options", "Attention ! Impossible de lire les options par défaut du port"},
    {"err_read_prodsinfo", "Impossible de lire les informations sur le produit depuis le fichier "},
    {"err_rm_tmpdir", "Attention ! Impossible de supprimer le répertoire temporaire "},
    {"err_send_mail", "Attention ! Echec de l'envoi du rapport d'installation par e-mail."},
    {"err_set_port_options", "Attention ! Impossible de définir les options du port"},
    {"err_set_proxyvar", "Attention ! Impossible de définir la variable d'environnement http_proxy."},
    {"err_stat_file", "Impossible d'obtenir des informations sur le fichier %s : %s"},
    {"err_update_binindex", "Attention ! Impossible de mettre à jour l'index binaire des packs."},
    {"err_update_pkg_dbase", "Attention ! Echec de la mise à jour de la base de données des packs."},
    {"err_update_ports_binindex", "Attention ! Impossible de mettre à jour l'index binaire."},
    {"examine_perform", "Lancement des vérificateurs de composants ..."},
    {"examine_postsetup", "Vérification des composants après la mise à jour"},
    {"examine_presetup", "Vérification des composants avant la mise à jour"},
    {"examine_skip_yesno",
     "Si vous poursuivez l'installation ou la mise à niveau sans résoudre les problèmes\n"
     " détectés, vos données risquent d'être endommagées.\n"},
    {"examine_unpassed", "La validation des composants a détecté au moins un problème important :"},
    {"ezlist_to_install", "Les templates suivants seront installés dans le conteneur :"},
    {"ezlist_to_upgrade", "Les templates suivants du conteneur seront mis à niveau :"},
    {"freebsd_configurator_remove_packages", "Suppression des packs inutiles du système."},
    {"gen_ports_index", "Création d'un fichier d'index des ports. Cette opération peut prendre jusqu'à une heure."},
    {"goto_webinterface_url",
     "\n"
     "L'interface web est maintenant lancée.\n"
     "  Veuillez ouvrir %s dans votre navigateur.\n"
     "\n"},
    {"hello_page_body1",
     "Cet assistant va vous guider tout au long de l'installation ou de la mise à niveau. Avant\n"
     "d'installer ou de mettre à niveau les produits Brax, veillez à sauvegarder vos données."},
    {"hello_page_body2",
     "Pour démarrer l'installation ou la mise à niveau, appuyez sur N puis sur Entrée.\n"
     "Pour quitter le programme d'installation, appuyez sur Q puis sur Entrée."},
    {"hello_page_body3",
     "------ IMPORTANT ------\n"
     "\n"
     "* Avant d'installer ou de mettre à niveau les produits Brax, veillez à sauvegarder vos données.\n"
     "\n"
     "* Les nouveaux produits doivent être installés uniquement sur des serveurs propres.\n"
     "  Pour une nouvelle installation, seul le système d'exploitation avec l'option réseau\n"
     "  doit être installé.\n"
     "  Zorvandel décline toute responsabilité pour les dommages résultant de l'installation\n"
     "  de produits sur un serveur contenant autre chose qu'une installation neuve du\n"
     "  système d'exploitation prévu pour l'installation du produit.\n"
     "\n"
     "En utilisant cet assistant, vous acceptez les conditions décrites à l'adresse\n"
     "https://www.example.com/fr/legal/terms-of-use/ ainsi que celles du contrat de licence\n"
     "utilisateur final de Quarn."},
    {"hello_page_bottom",
     "N) Page suivante ;  Q) Annuler l'installation\n"
     "Faites votre choix [N]: "},
    {"hello_page_hdr", "Bienvenue dans l'assistant d'installation et de mise à niveau de Quarn !"},
    {"hostname_check_failed",
     "Votre nom d'hôte doit être résolu en l'adresse IP correcte de votre serveur, sauf si vous utilisez la traduction d'adresses réseau (NAT).\n"
     "\n"
     "Veuillez quitter le Programme d'installation de Quarn, corriger le problème de résolution du nom d'hôte,\n"
     "puis relancer l'installation.\n"
     "Vous pouvez ignorer la vérification du nom d'hôte et poursuivre l'installation, mais\n"
     "dans ce cas le programme d'installation ne peut pas garantir la réussite de l'installation.\n"
     "Voulez-vous continuer ?"},
    {"hxagent_new_packages", "Les nouveaux packs suivants seront installés dans le conteneur :"},
    {"hxagent_ready", "La connexion à HXAgent a réussi."},
    {"hxagent_succeed", "HXAgent a bien installé les packs."},
    {"hxagent_using", "Des conteneurs Halvenzia ont été détectés. Tentative de connexion à HXAgent..."},
    {"ignored_hostname_chk",
     "Attention ! La vérification du nom d'hôte a échoué.\n"
     "%s\n"
     "Votre nom d'hôte doit être résolu en l'adresse IP correcte de votre serveur, sauf si vous utilisez\n"
     "la traduction d'adresses réseau (NAT).\n"
     "Le programme d'installation va poursuivre l'installation sans vérifier le nom d'hôte, mais il est possible que le produit ne soit pas installé correctement.\n"},
    {"indexing_prod_ports", "Ajout des descriptions des ports du produit à l'index des ports ..."},
    {"installing_pkglist", "Installation des packs suivants :"},
    {"installing_using_ez", "Installation du composant sélectionné à l'aide des templates EZ."},
    {"installling_pkgs", "Installation des packs"},
    {"install_again",
     "Remarque : un nouveau build du produit a été publié pendant que le Programme d'installation de Quarn installait les packs.\n"
     "Voulez-vous l'installer ?"},
    {"install_cvsup", "Installation de l'utilitaire cvsup ..."},
    {"install_error", "Des erreurs se sont produites lors de l'installation."},
    {"install_install_package", "Installation du pack "},
    {"install_install_port", "Installation du port "},
    {"install_ok", "Les modifications ont bien été appliquées."},
    {"install_portupgrade", "Installation de l'utilitaire portupgrade ..."},
    {"install_remove", "Suppression du pack "},
    {"install_start", "Application des modifications au système"},
    {"install_upgrade_port", "Mise à niveau du port "},
    {"insttypes_page_body", "Types d'installation du produit :"},
    {"insttypes_page_bottom",
     "N) Continuer l'installation avec le type sélectionné,  P) Aller à la page précédente; Q) Annuler l'installation;\n"
     "L) Voir ou changer les composants marqués pour l'installation;\n"
     "Pour sélectionner un type d'installation ou choisissez un autre produit, tapez le numéro respectif;\n"
     "Sélectionner une action [N]: "},
    {"insttypes_page_hdr", "Sélectionnez le type d'installation"},
    {"insttypes_page_hdr1", "Sélectionnez le type d'installation pour %s"},
    {"kernel_in_install_list", "L'installation d'un nouveau noyau est requise.\n"},
    {"kernel_update_question",
     "Voulez-vous installer le nouveau noyau du système ?\n"
     "Vous devrez redémarrer votre système après l'installation du nouveau noyau."},
    {"major_updates_skipped",
     "Les mises à jour disponibles n'ont pas été installées car ce sont des mises à jour majeures et l'installation\n"
     "de ces mises à jour en mode batch est interdite par l'option actuellement appliquée\n"
     " --disable-major-updates.\n"},
    {"message_enter_url", "Saisissez l'URL : "},
    {"message_press_enter", "(appuyez sur Entrée pour continuer)"},
    {"mirroring_mode_is_deprecated",
     "La fonctionnalité de mise en miroir risque d'être supprimée des futures versions\n"
     "du Programme d'installation de Quarn.\n"
     "Consultez https://kb.example.com/fr/article/9323 pour savoir comment configurer des miroirs avec l'utilitaire rsync."},
    {"Mordival", "Programme d'installation de Quarn"},
    {"need_also_message",
     "Les composants que vous avez sélectionnés exigent l'installation de packs des composants suivants : \n"},
    {"need_also_remove_message",
     "Les composants que vous avez sélectionnés exigent la suppression de packs des composants suivants : \n"},
    {"new_build_avail", "Attention ! Un nouveau build du produit est disponible sur le serveur."},
    {"not_canceled_yet", "Impossible d'arrêter le processus en arrière-plan. La tâche est en cours."},
    {"no_base_ez", "Attention ! Aucun template EZ pour le composant de base n'a été trouvé sur le node."},
    {"no_ports_index", "L'index des ports est introuvable dans le système."},
    {"options_page_body1",
     " les composants sélectionnés pour l'installation requièrent que vous indiquiez certaines paramètres.\n"},
    {"options_page_body2", "Les paramètres de %s composants doivent être indiqués.\n"},
    {"options_page_body3", "Vous devez maintenant définir chaque paramètre qui vous sera demandé.\n"},
    {"options_page_body4", "Les paramètres de tous les composants ont déjà été définis.\n"},
    {"options_page_body5",
     "\n"
     "Composant '%s' : tous les paramètres requis ont été définis.\n"
     "\n"
     "R) Redéfinir les valeurs que je viens d'entrer; N) Poursuivre\n"
     "Sélectionner une action [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Composant : %s\n"
     "\n"},
    {"options_page_body7", "Tapez un numéro pour sélectionner un élément [%s] : "},
    {"options_page_bottom",
     "N) Commencer à indiquer les paramètres pour tous les composants,\n"
     "L) Revenir à la liste des composants primaires, Q) Annuler l'installation\n"
     "Sélectionner une action [N]: "},
    {"options_page_bottom2",
     "N) Commencer à indiquer les paramètres pour tous les composants;\n"
     "U) Indiquer uniquement les paramètres indéfinis;\n"
     "L) Revenir à la liste des composants primaires; Q) Annuler l'installation\n"
     "Sélectionner une action [N]: "},
    {"options_page_bottom3",
     "R) Redéfinir les paramètres pour tous les composants;\n"
     "N) Ignorer les spécifications des paramètres;\n"
     "L) Revenir à la liste des composants primaires; Q) Annuler l'installation\n"
     "Sélectionner une action [N]: "},
    {"options_page_hdr", "Indication des paramètres des composants"},
    {"options_select_all_IPs", "Utiliser toutes les adresses IP"},
    {"os_win2003_not_supported",
     "Windows Server 2003 n'est plus pris en charge par Quarn. Nous vous conseillons d'utiliser des versions ultérieures du système d'exploitation, compte tenu de notre politique de cycle de vie (https://kb.example.com/fr/article/112950)."},
    {"packages_install_kernel", "Attention ! Un nouveau noyau système doit être installé."},
    {"packages_no_reqpackages",
     "Aucun pack supplémentaire n'est requis pour l'installation des composants sélectionnés."},
    {"packages_page_body1", "Packs "},
    {"packages_page_body2",
     " packs nécessaires au bon fonctionnement du produit qui\n"
     "sont introuvables dans votre système.\n"},
    {"packages_page_body3", "Certains packs "},
    {"packages_page_body4",
     " doivent être mis à jour pour\n"
     "que le produit puisse être installé.\n"},
    {"packages_page_body5", "Certains packages "},
    {"packages_page_body6", " ont été installés mais seront supprimés.\n"},
    {"packages_page_body7",
     "La taille totale des packages système que le Programme d'installation de Quarn va télécharger est de : "},
    {"packages_page_body8", "La source actuelle des packages système est "},
    {"packages_page_body9", "Les packages seront stockés dans "},
    {"packages_page_bottom",
     "N) Installer les packs; \n"
     "S) Afficher une liste de packs; L) Revenir à la liste des composants principaux\n"
     "Q) Annuler l'installation; \n"
     "Choisissez une action [N]: "},
    {"packages_page_hdr", "Préparation de votre système pour l'installation du produit"},
    {"packages_reqpackages", "Liste des packages standard requis pour l'installation du produit\n"},
    {"pkg_select_depend", "    \"%s\" de \"%s\""},
    {"pkg_select_reason", "Le pack \"%s\" a été choisi en raison des dépendances suivantes :"},
    {"ports_cvsup_file_exist", "Remplacer le fichier '/usr/local/etc/supfile' existant ?"},
    {"ports_default_sites", "Utiliser les sites par défaut"},
    {"ports_donot_update", "Ne pas mettre à jour les ports "},
    {"ports_dont_touch",
     "Nous vous conseillons d'utiliser le snapshot des ports fourni avec cette version\n"
     "du produit pour les raisons suivantes : des packs binaires système précompilés\n"
     "sont disponibles pour ce snapshot, ce qui réduit la durée d'installation du produit ;\n"
     "le produit a été testé sur ce snapshot et nous ne garantissons pas que\n"
     "le produit fonctionnera correctement avec d'autres snapshots des ports.\n"
     "\n"
     "Voulez-vous quand même utiliser vos ports installés ?"},
    {"ports_do_csvup", "Voulez-vous mettre à jour votre collection des ports ?"},
    {"ports_enter_cvs_host", "Saisissez le nom d'hôte ou l'adresse IP du serveur du référentiel des ports"},
    {"ports_enter_fileurl", "Saisissez le nom de fichier ou l'URL de l'archive des ports"},
    {"ports_enter_urls_sep_by_spaces", "Indiquez les URL séparées par des espaces"},
    {"ports_page_body1", "URL ou chemin d'accès local vers le tarball de la collection des ports FreeBSD :"},
    {"ports_page_body15", "Décompresser la collection des ports FreeBSD dans le répertoire suivant :"},
    {"ports_page_body2",
     "Remplacer l'emplacement par défaut des fichiers de distribution par le suivant (URL ou chemin d'accès local) :"},
    {"ports_page_body3", "Mise à jour des ports :"},
    {"ports_page_bottom1", "N) Page suivante; P) Précédent;  Q) Annuler l'installation\n"},
    {"ports_page_bottom2", "S) Changer la source de la collection des ports;\n"},
    {"ports_page_bottom3",
     "M) Définir le site maître;\n"
     "U) Paramètres de mise à jour des ports;\n"
     "\n"
     "Choisissez une action [N]: "},
    {"ports_page_hdr", "Sélectionnez la source des mises à jour du système"},
    {"ports_update_by", "Mettre à jour les ports par "},
    {"prep_ports", "Préparation des ports pour l'installation du produit :"},
    {"press_enter_to_exit", "Appuyez sur ENTREE pour quitter ..."},
    {"process_apt_get_update", "Synchronisation des fichiers d'index des packages Debian APT ..."},
    {"process_clean_space", "Suppression des fichiers temporaires ..."},
    {"process_collecting_error_details", "Collecte des détails de l'erreur dans le fichier de log ..."},
    {"process_configure_zypper_sources", "Configuration des sources zypper ..."},
    {"process_done", "fait"},
    {"process_failed", "échec"},
    {"process_install_patches", "Installation des correctifs ..."},
    {"process_patches_installed", "Les correctifs ont bien été installés."},
    {"process_restore_zypper_sources", "Restauration des sources zypper ..."},
    {"process_update_yum", "Tentative de mise à jour de l'utilitaire Yum..."},
    {"progress_stage_download", "Téléchargement des packs"},
    {"progress_stage_init", "Le Programme d'installation de Quarn a été lancé"},
    {"progress_stage_prep", "Préparation du système"},
    {"progress_stage_resolv", "Résolution des dépendances des packs"},
    {"proxy_auth", " S'authentifier sur le proxy en tant qu'utilisateur "},
    {"proxy_enter_host", "Saisissez le nom d'hôte du proxy (une chaîne vide signifie aucun proxy)"},
    {"proxy_enter_password", "Saisissez le mot de passe"},
    {"proxy_enter_port", "Saisissez le numéro de port du proxy"},
    {"proxy_enter_username",
     "Saisissez le nom d'utilisateur (une chaîne vide signifie qu'aucune authentification n'est requise)"},
    {"proxy_no_auth", " Ne pas utiliser d'authentification sur le proxy."},
    {"proxy_no_proxy", " Ne pas utiliser de proxy."},
    {"proxy_page_body",
     "Si vous êtes derrière un pare-feu et utilisez un proxy HTTP, indiquez le serveur proxy ci-dessous.\n"
     "Si votre proxy exige une authentification, sélectionnez \"Authentification nécessaire\"\n"
     "et indiquez le nom d'utilisateur et le mot de passe"},
    {"proxy_page_bottom",
     "N) Page suivante; P) Précédent;  Q) Annuler l'installation;\n"
     "S) Choisir le serveur proxy ; A) Authentification nécessaire ;\n"
     "Choisissez l'action [N] qui convient : "},
    {"proxy_page_hdr", "Configuration du proxy HTTP"},
    {"proxy_proxy_host", " Utiliser le proxy sur host:port "},
    {"question_continue", "Voulez-vous continuer ?"},
    {"reading_node_ezlist", "Lecture de la liste des templates EZ disponibles sur le node ..."},
    {"reading_vps_ezlist", "Lecture de la liste des templates installés dans le conteneur."},
    {"read_dir_pkginfo", "Lecture des informations sur les packs depuis le répertoire %s ..."},
    {"read_dir_pkglist", "Lecture d'une liste de packs depuis le répertoire "},
    {"read_system_packages", "Récupération des informations sur les packs installés ... "},
    {"releases_no_avail",
     "L'installation va s'arrêter car votre système d'exploitation\n"
     "\"%s\" n'est pas pris en charge.\n"
     "\n"
     "Consultez https://www.example.com/fr/products/system-requirements/ pour\n"
     "obtenir la liste complète des systèmes d'exploitation pris en charge.\n"},
    {"releases_no_selected", "Vous n'avez choisi aucune version."},
    {"releases_page_body", "Les versions suivantes du produit sont disponibles :"},
    {"releases_page_bottom",
     "N) Aller à la page suivante; P) Revenir à la page précédente; Q) Annuler l'installation\n"
     "Pour choisir une version, tapez son numéro;\n"
     "Choisissez une action [N]: "},
    {"releases_page_hdr", "Choisissez les produits souhaités et leurs versions"},
    {"releases_reporter_list_empty", "Il n'y a aucune version du produit appropriée"},
    {"releases_reporter_no_updates",
     "Il n'y a aucune mise à jour. Vous avez les dernières versions des composants installés"},
    {"releases_upgrade_request1", "La version du produit est "},
    {"releases_upgrade_request2", " déjà installée. Voulez-vous la mettre à jour ?"},
    {"removed_comps_by_deps",
     "Les composants suivants seront supprimés car ils sont en conflit avec les composants que vous avez sélectionnés pour installation ou requièrent des composants que vous avez sélectionnés pour suppression :"},
    {"retype_password", "Saisissez à nouveau le mot de passe : "},
    {"searching_need_pkgs", "Détermination des packs à installer."},
    {"select_item_number", "Pour sélectionner un élément, tapez son numéro"},
    {"source_enter_path", "Indiquez un chemin d'accès absolu vers le fichier .inf3"},
    {"source_enter_target",
     "Indiquez le chemin d'accès du répertoire où seront stockés les packs du produit téléchargés"},
    {"source_enter_url", "Indiquez l'URL du répertoire contenant le fichier .inf"},
    {"source_from_local", "Support local"},
    {"source_from_network", "Autre site réseau"},
    {"source_from_quarn", "Serveur Brax"},
    {"source_page_body",
     "Vous pouvez installer les produits à partir de l'une des sources suivantes :\n"
     "\n"
     " * Support local\n"
     " * Serveur Brax officiel\n"
     " * Autre site réseau\n"},
    {"source_page_bottom",
     "N) Page suivante; P) Précédent;  Q) Annuler l'installation\n"
     "S) Changer de source; T) Changer de répertoire cible;\n"
     "Choisissez une action puis appuyez sur la touche ENTREE [N] : "},
    {"source_page_hdr", "Sélectionnez la source du logiciel du produit"},
    {"source_product_source", " Installer les produits depuis "},
    {"source_select_source",
     "Indiquez où se trouve le pack de distribution de votre produit :\n"
     "(1) Support local, (2) Serveur de mises à jour officiel de Quarn, (3) Autre serveur : "},
    {"source_system_source", " Installer les packs système requis depuis "},
    {"source_target_dir", "Stocker les fichiers téléchargés sur : "},
    {"status_busy", "Une autre instance du programme d'installation de Brax est déjà en cours d'exécution."},
    {"status_daemon_launched", "Le démon du Programme d'installation de Quarn a été lancé."},
    {"status_daemon_launch_error",
     "Impossible de lancer le serveur web. Veuillez en vérifier la raison dans le log du Programme d'installation de Quarn."},
    {"status_locked_by_another", "La mise à jour a été verrouillée par un autre processus de mise à jour."},
    {"status_not_locked", "Le Programme d'installation de Quarn n'est pas en cours d'exécution."},
    {"std_tmpl_detected",
     "Attention ! Impossible d'installer le produit à l'aide des templates EZ car les templates standard ont été trouvés dans le conteneur."},
    {"strong_yesno_bottom", "Tapez Yes ou No : \n"},
    {"system_native_pkg_managers_disabled",
     "L'utilisation des gestionnaires de packages natifs (comme yum et zypper) n'est pas prise en charge\n"
     "par le produit en cours d'installation.\n"},
    {"updating_pkg_dbase", "Mise à jour de la base de données des packs à l'aide de l'utilitaire pkgdb ..."},
    {"updating_ports", "Mise à jour des ports à l'aide de l'utilitaire cvsup ..."},
    {"updating_ports_binindex", "Mise à jour de l'index binaire des ports."},
    {"upgrade_from_not_supported_versions",
     "Vous pouvez mettre à niveau %s uniquement vers %s ou une version antérieure. Si vous voulez mettre à niveau vers la dernière version, consultez l'article suivant : %s"},
    {"usage10",
     "Utilisation : zorvandel_installer [OPTIONS]\n"
     "\n"
     " Source des mises à jour du produit et du système d'exploitation :\n"
     "  --source <URL ou chemin d'accès absolu vers le fichier>\n"
     "                         URL (http://miroir.example.com/) ou chemin d'accès absolu vers un répertoire de votre disque dur contenant le fichier .inf3 de premier niveau (products.inf3 ou versions.inf3).\n"
     "  Exemples :\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         Ne pas utiliser les mises à jour du système d'exploitation fournies avec Quarn et les autres produits\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Indiquer une source supplémentaire de packs.\n"
     "                         Vous pouvez indiquer l'un des types de sources suivants : repodata, directory.\n"
     "                         Cette option est obsolète. Utilisez-la à vos risques et périls.\n"
     "  Exemples :\n"
     "    'repomd,500,http://paquets.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Afficher les types de sources possibles pour --add-source\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Afficher les sources supplémentaires que vous avez configurées\n"
     "\n"
     " Options du serveur proxy :\n"
     "    --proxy-host <host>  Si vous utilisez un serveur proxy ou un pare-feu, indiquez avec cette option le nom de domaine ou l'adresse IP du serveur proxy.\n"
     "\n"
     "    --proxy-port <port>  Le port par défaut pour la connexion au serveur proxy est 3128.\n"
     "                         Si votre serveur proxy utilise un autre numéro de port, indiquez-le avec cette option.\n"
     "\n"
     "    --proxy-user <user>  Définir le nom d'utilisateur pour l'autorisation sur le serveur proxy\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Définir le mot de passe pour l'autorisation sur le serveur proxy\n"
     "\n"
     " Sélectionnez une version du produit :\n"
     "    --select-product-id <product id>\n"
     "                         Sélectionner le produit en indiquant son ID. Pour voir la liste de tous les ID de produits pris en charge, utilisez l'option --show-all-releases.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         Utilisez cette option pour indiquer la version du produit que vous voulez installer ou dont vous voulez afficher les propriétés.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Sélectionner la dernière version du produit disponible pour votre système d'exploitation\n"
     "\n"
     "    --select-release-current\n"
     "                         Sélectionner la même version du produit que celle installée sur votre serveur\n"
     "\n"
     "    --tier               Limiter les versions du produit disponibles aux plus récentes des niveaux de version sélectionnés. Vous pouvez indiquer plusieurs niveaux en les séparant par une virgule.\n"
     "                         Par exemple : --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Ne pas filtrer les versions du produit disponibles selon leurs niveaux de version.\n"
     "                         Depuis le Programme d'installation de Quarn 3.11, chaque version du produit est associée à un ou plusieurs niveaux de version.\n"
     "                         Par défaut, seules la dernière version du niveau « stable » et la version du produit actuellement installée sont affichées.\n"
     "                         Vous pouvez utiliser cette option pour travailler avec le programme d'installation sans tenir compte du nouveau schéma des niveaux de version.\n"
     "\n"
     " Options de sélection des composants :\n"
     "    --installation-type <type name>\n"
     "                         Installer un ensemble prédéfini de composants.\n"
     "                         Cette option ne peut être utilisée que pour installer le produit. Elle n'est pas disponible si une version du produit est déjà installée sur le serveur.\n"
     "\n"
     "    --install-component <component id>\n"
     "                         Installer le composant du produit ayant l'identifiant indiqué\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         Supprimer le composant du produit ayant l'identifiant indiqué\n"
     "\n"
     "    --install-everything\n"
     "                         Installer tous les composants de la version du produit sélectionnée\n"
     "\n"
     "    --remove-everything\n"
     "                         Supprimer tous les composants de la version du produit sélectionnée\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         Mettre à niveau tous les composants installés de la version du produit sélectionnée\n"
     "\n"
     " Les options de sélection du produit, de la version et des composants sont sensibles à la casse.\n"
     " Elles doivent être utilisées dans l'ordre suivant :\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component ou --install-everything ou --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Bloquer l'installation des mises à jour majeures en mode batch.\n"
     "                         Si cette option est activée, seuls des correctifs peuvent être installés. Par défaut, cette option est désactivée.\n"
     "\n"
     " Options du Programme d'installation :\n"
     "    --allow-kernel-install\n"
     "                         Autoriser la mise à niveau du noyau. Par défaut, le Programme d'installation de Quarn ne met pas à niveau le noyau.\n"
     "                         Notez que le Programme d'installation de Quarn installe les nouveaux noyaux dans le système en conservant l'ancien noyau, pour que vous puissiez y revenir à tout moment.\n"
     "\n"},
    {"usage20",
     "    --install-system-only        Installer uniquement les packs système requis pour l'installation du produit, sans installer les packs du produit.\n"
     "                                 (Cette option sert à préparer la machine pour l'installation du produit.)\n"},
    {"usage30",
     " --no-space-check        Installer les packs même si l'espace disque est insuffisant.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Ne lancer aucun script de validation de l'état de l'environnement, y compris la vérification préalable à la mise à niveau du produit qui recherche les problèmes pouvant survenir après la mise à niveau.\n"
     "                         Cette option est destinée au mode sans surveillance du Programme d'installation de Quarn et n'est pas conseillée dans les autres modes.\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         Modifier un paramètre d'un composant du produit.\n"
     "                         Pour afficher la liste de tous les paramètres disponibles, utilisez l'option --show-options.\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         Indiquer le nombre de tentatives pour certaines opérations de téléchargement.\n"
     "\n"
     " Utilisez les options suivantes pour sélectionner et installer les packs,\n"
     " et configurer les miroirs :\n"
     "    --show-releases      Indiquez cette option pour obtenir la liste des versions du produit disponibles pour le système d'exploitation sur lequel le Programme d'installation de Quarn est exécuté. Vous obtiendrez une liste d'identifiants et de descriptions des versions finales. Ce sont les identifiants des versions finales qui vous seront utiles.\n"
     "\n"
     "    --show-all-releases  Cette option affiche toutes les versions des produits disponibles sur le serveur officiel de mises à jour des produits. Les ID des produits figurent dans la première colonne, les ID des versions dans la deuxième et les noms des produits dans la troisième.\n"
     "\n"
     "    --show-os-list       Utilisez cette option pour savoir sur quels systèmes d'exploitation la version du produit sélectionnée peut fonctionner.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Afficher les noms des ensembles prédéfinis de composants du produit sélectionné.\n"
     "\n"
     "    --show-components    Utilisez cette option pour obtenir des informations sur les composants disponibles pour la version du produit sélectionnée.\n"
     "                         Les descriptions et les noms des composants seront affichés. Ce sont les noms des composants que vous devez indiquer pour sélectionner des composants supplémentaires à installer.\n"
     "\n"
     "    --show-options       Cette option ne peut être utilisée qu'avec l'option --show-components. Utilisez-la pour afficher les paramètres d'installation disponibles.\n"
     "\n"
     "    --show-packages      Afficher les packs supplémentaires requis pour l'installation des composants sélectionnés.\n"
     "\n"
     "    --mirror-os <id>     Cette option active la fonction de mise en miroir du Programme d'installation de Quarn. Pour mettre en miroir des versions du produit pour différents systèmes d'exploitation, indiquez cette option pour chaque système d'exploitation.\n"
     "\n"
     "    --reinstall-patch    Forcer la réinstallation des correctifs pour tous les produits sélectionnés.\n"
     "\n"
     " Options d'interaction avec d'autres logiciels :\n"
     "    --enable-xml-output  Indiquez cette option pour que toute la sortie du Programme d'installation de Quarn soit au format XML. Notez que cette option empêche le Programme d'installation de Quarn de signaler les erreurs par le code de sortie. Le code de sortie est toujours zéro et toutes les erreurs sont signalées dans la sortie XML.\n"
     "\n"
     "    --query-status       Utilisez cette option pour savoir si le Programme d'installation de Quarn est actif. Elle renvoie soit un code de sortie\n"
     "                         (0 - le Programme d'installation de Quarn est inactif, 1 - le Programme d'installation de Quarn est en cours d'exécution et occupé), soit une sortie au format XML.\n"
     "\n"
     "    --check-updates      Indiquez cette option pour rechercher sur le serveur de mises à jour les mises à jour applicables à votre version du produit.\n"
     "                         La liste des versions vers lesquelles vous pouvez mettre à jour ou mettre à niveau sera affichée.\n"
     "  Exemple :\n"
     "    --select-product-id tilsem --check-updates\n"
     " (vous devez d'abord sélectionner un produit,\n"
     "  puis indiquer ce que vous voulez en faire.)\n"
     "\n"
     "    --no-daemon          Effectuer l'installation au premier plan\n"
     "\n"
     "    --web-interface      Ouvre l'assistant d'installation web dans un navigateur web.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Indique le chemin d'accès au fichier du certificat SSL à utiliser pour sécuriser les connexions.\n"
     "\n"
     "    --without-ssl        Indique que les connexions à l'assistant d'installation web ne seront pas sécurisées.\n"
     "\n"
     " Écrasez les résultats de détection du système d'exploitation :\n"
     "    --override-os-name <arg>\n"
     "                         Écraser le nom du système d'exploitation détecté\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Écraser le fournisseur du système d'exploitation détecté\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Écraser la version du système d'exploitation détectée\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Écraser l'architecture du système d'exploitation détectée\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Écraser l'environnement détecté (valeurs possibles : 'dedicated', 'hx', 'vserver')\n"
     "\n"
     " Options de l'interface utilisateur interactive :\n"
     "    --no-clear           Ne pas effacer l'écran lors du passage d'une page de l'assistant à une autre\n"
     "\n"
     " Options de contrôle de feedback :\n"
     "    --enable-feedback    Démarrer l'envoi automatique à Brax de rapports sur les problèmes d'installation, de mise à niveau et autres de Quarn.\n"
     "                         Cette option s'applique à TOUTES les opérations ultérieures avec Quarn.\n"
     "    --disable-feedback   Arrêter l'envoi automatique à Brax de rapports sur les problèmes d'installation, de mise à niveau et autres de Quarn.\n"
     "                         Cette option s'applique à TOUTES les opérations ultérieures avec Quarn.\n"
     "\n"
     " Options générales :\n"
     "    --target <dir>       Le répertoire où les fichiers téléchargés doivent être stockés.\n"
     "\n"
     "    --notify-email <email>\n"
     "                         Utilisez cette option pour que le Programme d'installation de Quarn vous envoie des rapports d'état par e-mail.\n"
     "                         Un rapport de réussite contient la liste des packs installés ou mis à niveau avec un log détaillé.\n"
     "\n"
     "    --truncate-log       Vider le fichier de log au démarrage du Programme d'installation de Quarn\n"
     "\n"
     "    --separate-log       Utiliser un nouveau fichier de log à chaque démarrage du Programme d'installation de Quarn\n"
     "\n"
     "    --debug              Activer la sortie détaillée dans le fichier de log\n"
     "\n"
     "    --version            Afficher la version du Programme d'installation de Quarn\n"
     "\n"
     "    --usage,\n"
     "    --help               Afficher cette page d'aide\n"
     "\n"},
    {"usage40",
     " Options spécifiques à FreeBSD :\n"
     "    --use-existing-ports\n"
     "                         Option spécifique à FreeBSD\n"
     "                         (Vous pouvez l'utiliser pour préparer la machine à l'installation du produit.)\n"
     "\n"
     "    --cvsup-host <nom d'hôte>\n"
     "                         Nom d'hôte du serveur CVS permettant de récupérer les mises à jour des ports FreeBSD"},
    {"user_canceled", "Interrompu par l'utilisateur"},
    {"warning_old_patch_is_not_reinstalled",
     "Avertissement : vous avez installé un patch plus récent que celui disponible dans la source d'installation sélectionnée. Réinstaller ou ne pas installer le patch disponible lors de la mise à jour des composants du produit peut endommager l'installation du produit. Pour que le produit fonctionne après la mise à jour, vous devez indiquer une source d'installation avec les derniers patchs (par exemple la source officielle). Il est recommandé d'annuler l'installation et de passer à une source d'installation avec les dernières mises à jour."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Vous pouvez utiliser '--reinstall-patch' pour forcer la réinstallation de l'ancien patch."},
    {"warn_apt_cdrom_in_source",
     "Avertissement : des sources CD/DVD ont été détectées dans la liste des sources APT.\n"
     "Le Programme d'installation de Quarn risque alors de se bloquer quand APT essaie d'installer quelque chose depuis le CD/DVD."},
    {"warn_deprecated_option",
     "Avertissement : l'option '%s' de la ligne de commande ou du fichier de configuration est obsolète."},
    {"webinterface_exit_by_timeout",
     " Le Programme d'installation de Quarn a été fermé après une longue période d'inactivité."},
    {"wizard_cancel", "Annuler l'installation"},
    {"wizard_current_settings", "Paramètres actuels :"},
    {"wizard_invalid_input",
     "Pour sélectionner ou désélectionner un élément, tapez son numéro.\n"
     "Pour effectuer une action, tapez la lettre correspondante.\n"
     "Veuillez taper un numéro ou une lettre : "},
    {"wizard_listed_only", "Veuillez saisir l'un des caractères proposés."},
    {"wizard_next", "Page suivante"},
    {"wizard_no_item_num", "La liste ne contient aucun élément portant ce numéro."},
    {"wizard_no_such_file", "Ce fichier ou ce répertoire n'existe pas"},
    {"yesno_bottom",
     "Y) Yes;  N) No\n"
     "Tapez Y pour oui ou N pour Non : "},
};

}  // namespace

// Runs after the English fillers when this language is selected, as the LocaleFillers contract
// states. Because assignment inserts or replaces, a key listed in the table overrides its English
// text, while a key left out or misspelled there raises no error: the English text simply stays,
// and the misspelled key becomes an extra entry. The external name must match the one
// MORDIVAL_DECLARE_FILLERS(_fr_FR) declares; the table itself sits in an unnamed namespace, so
// other files can use the name rows without clashing at link time.
void fillCatalogGeneral_fr_FR(Messages::messages_rep& rep) {
    // Passing the array itself, not a pointer to it, selects the template overload, which deduces
    // the row count from the array type; rows can be added or removed without updating a number.
    // The comma after the last row adds no element. Rows are assigned from top to bottom, so if a
    // key appeared twice the lower row would win.
    assignMessages(rep, rows);
}
