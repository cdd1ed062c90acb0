// English texts of the general message set: the source text of every language and
// the fallback for keys a language leaves out.
#include "messages/fillers.h"

namespace {

// Pairs each message key with its English text, and the function at the end hands the whole table
// to a caller's message store. Texts holding %s or %.2f are printf-style patterns, so the number,
// order and type of placeholders must stay in step with the arguments: 12.5 and 40 turn
// diskspace_page_total_required into "Total required: 12.50 Mb, available 40.00 Mb." Other texts
// are fragments whose edge spaces matter, as releases_upgrade_request1 ends in a space where a
// version follows and releases_upgrade_request2 starts with one. Adjacent literals join into one
// string, so a line breaks only where \n is written.
const MessageText rows[] = {
    // Help output of the command line.
    {"usage10",
     "Usage: zorvandel_installer [OPTIONS]\n"
     "\n"
     " Product and operating system updates source:\n"
     "  --source <URL or absolute path>\n"
     "                         URL (http://mirror.example.com/) or absolute path\n"
     "                         to a directory containing top-level .inf3 file \n"
     "                         (products.inf3 or versions.inf3) on your hard disk.\n"
     "  Examples:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         Do not use operating system updates shipped\n"
     "                         with Quarn and other products\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Specify an additional source of packages.\n"
     "                         You can specify either of the following source\n"
     "                         types: repodata, directory.\n"
     "                         This option is obsolete. Use at your own risk.\n"
     "  Examples:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Show possible source types for --add-source\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Show the additional sources you configured\n"
     "\n"
     " Proxy server options:\n"
     "    --proxy-host <host>  When using a proxy server or a firewall, use this\n"
     "                         option to specify the proxy server's domain name\n"
     "                         or IP address.\n"
     "\n"
     "    --proxy-port <port>  Default port for connecting to proxy server is 3128.\n"
     "                         If your proxy server uses a different port number,\n"
     "                         you should specify it using this option.\n"
     "\n"
     "    --proxy-user <user>  Set username for authorization at the proxy server\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Set password for authorization at the proxy server\n"
     "\n"
     " Select a product version:\n"
     "    --select-product-id <product id>\n"
     "                         Select the product by specifying its ID. To see the\n"
     "                         list of all supported product IDs, use\n"
     "                         --show-all-releases option.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         Use this option to specify the product version that you\n"
     "                         want to install or whose properties you want to view.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Select the latest product version available for\n"
     "                         your operating system\n"
     "\n"
     "    --select-release-current\n"
     "                         Select the same product version as the one installed\n"
     "                         on your server\n"
     "\n"
     "    --tier               Restrict available product versions to the latest ones\n"
     "                         that belong to the selected release tiers. You can\n"
     "                         specify multiple tiers by separating them with a comma.\n"
     "                         For example: --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Do not filter available product versions by tiers they\n"
     "                         belong to.\n"
     "                         Starting from Quarn Installer 3.11, every product\n"
     "                         version is associated with one or several release tiers.\n"
     "                         By default, only the latest version from the \"stable\"\n"
     "                         tier and the currently installed product version are\n"
     "                         shown.\n"
     "                         You can use this option to work with the Installer\n"
     "                         disregarding the new release tiers scheme.\n"
     "\n"
     " Options for selecting components:\n"
     "    --installation-type <type name>\n"
     "                         Install a predefined set of components.\n"
     "                         This option can be used only for installing\n"
     "                         the product. It is not available if a product version\n"
     "                         is already installed on the server.\n"
     "\n"
     "    --install-component <component id>\n"
     "                         Install the product component with specified\n"
     "                         identifier\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         Remove the product component with specified identifier\n"
     "\n"
     "    --install-everything\n"
     "                         Install all components of the selected product version\n"
     "\n"
     "    --remove-everything\n"
     "                         Remove all components of the selected product version\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         Upgrade all installed components of the selected\n"
     "                         product version\n"
     "\n"
     " The options for selecting the product, release and components are order-sensitive.\n"
     " They have to be used in the following order:\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component or --install-everything or --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Block installation of major updates in the batch mode.\n"
     "                         Only patches may be installed if this option is on.\n"
     "                         This option is switched off by default.\n"
     "\n"
     " Installer options:\n"
     "    --allow-kernel-install\n"
     "                         Allow kernel upgrade. By default, Quarn \n"
     "                         Installer does not make any kernel upgrades.\n"
     "                         Note that Quarn Installer installs new kernels to\n"
     "                         the system, leaving the older kernel aside so that \n"
     "                         you can revert to it at any time.\n"
     "\n"},
    {"usage20",
     "    --install-system-only\n"
     "                         Install only system packages required for product\n"
     "                         installation. Do not install product packages.\n"
     "\n"},
    {"usage30",
     "    --no-space-check     Install packages even if you are low on disk space.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Do not run any environment state validation scripts,\n"
     "                         including product pre-upgrade check-up that checks\n"
     "                         for possible issues that may arise after upgrading.\n"
     "                         This option is intended to be used in unattended\n"
     "                         Quarn Installer mode and is not recommended for\n"
     "                         use in other modes.\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         Change a setting for a product component.\n"
     "                         To view a list of all available settings, use \n"
     "                         the option --show-options.\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         Specify number of retries for certain download operations.\n"
     "\n"
     " Use the following options for selecting and installing packages,\n"
     " and setting up mirrors:\n"
     "    --show-releases      Specify this option to retrieve a list of available\n"
     "                         product versions for the operating system where the\n"
     "                         Quarn Installer is executed. You will\n"
     "                         be given a list of release identifiers and release\n"
     "                         descriptions. The release identifiers are what you\n"
     "                         will need to deal with.\n"
     "\n"
     "    --show-all-releases  This option shows all product versions available from\n"
     "                         the official product updates server. Product IDs\n"
     "                         are listed in the first column, product version\n"
     "                         IDs are listed in the second column and product\n"
     "                         names are listed in the third column.\n"
     "\n"
     "    --show-os-list       Use this option to find out on which operating systems\n"
     "                         the product version you selected can run.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Show names of predefined sets of components\n"
     "                         for selected product.\n"
     "\n"
     "    --show-components    Use this option to obtain the information on the\n"
     "                         components available for the selected product version.\n"
     "                         Components descriptions and names will be displayed.\n"
     "                         The component names are what you need to specify when\n"
     "                         selecting additional components to install.\n"
     "\n"
     "    --show-options       This option can be used only with the --show-components\n"
     "                         option. Use it if you want to view available\n"
     "                         installation settings.\n"
     "\n"
     "    --show-packages      Show additional packages required for installation of\n"
     "                         selected components.\n"
     "\n"
     "    --mirror-os <id>     This option activates the mirroring feature in\n"
     "                         Quarn Installer. If you want to mirror\n"
     "                         product versions for different operating systems, you\n"
     "                         should specify this option per each operating system.\n"
     "\n"
     "    --reinstall-patch    Force patch reinstallation for all selected products.\n"
     "\n"
     " Options for interaction with other software:\n"
     "    --enable-xml-output  Specify this option to have all output of\n"
     "                         Quarn Installer in XML format. Note that\n"
     "                         this option disallows Quarn Installer to\n"
     "                         report errors by exit code. Exit code is always zero\n"
     "                         and all errors are reported inside XML output.\n"
     "\n"
     "    --query-status       Use this option to find out if Quarn Installer\n"
     "                         is active. This will return either an exit\n"
     "                         code (0 - Quarn Installer is idle,\n"
     "                         1 - Quarn Installer is running and busy),\n"
     "                         or XML-formatted output.\n"
     "\n"
     "    --check-updates      Specify this option to check the updates server for\n"
     "                         updates applicable to your product version.\n"
     "                         A list of releases that you can update or upgrade to\n"
     "                         will be shown.\n"
     "  Example:\n"
     "    --select-product-id tilsem --check-updates\n"
     " (you first need to select a product, and \n"
     "  then specify what you want to do with it.)\n"
     "\n"
     "    --no-daemon          Perform installation process in the foreground\n"
     "\n"
     "    --web-interface      Opens the Web-based installation wizard in\n"
     "                         a Web browser.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Specifies the path to the SSL certificate file that\n"
     "                         should be used for securing connections.\n"
     "\n"
     "    --without-ssl        Specifies that connections to the Web-based\n"
     "                         installation wizard will not be secured.\n"
     "\n"
     " Override operating system detection results:\n"
     "    --override-os-name <arg>\n"
     "                         Override detected operating system name\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Override detected operating system vendor\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Override detected operating system version\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Override detected operating system architecture\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Override detected environment\n"
     "                         (possible values are 'dedicated', 'hx', 'vserver')\n"
     "\n"
     " Interactive user interface options:\n"
     "    --no-clear           Do not clear screen when moving between wizard's pages\n"
     "\n"
     " Feedback control options:\n"
     "    --enable-feedback    Start automatic submission of reports about Quarn\n"
     "                         installation, upgrade, and other problems to Brax.\n"
     "                         This option applies to ALL further operations with\n"
     "                         Quarn.\n"
     "    --disable-feedback   Stop automatic submission of reports about Quarn\n"
     "                         installation, upgrade, and other problems to Brax.\n"
     "                         This option applies to ALL further operations with\n"
     "                         Quarn.\n"
     "\n"
     " General options:\n"
     "    --target <dir>       The directory where downloaded files must be stored.\n"
     "\n"
     "    --notify-email <email>\n"
     "                         Use this option to have Quarn Installer\n"
     "                         send you status reports by e-mail.\n"
     "                         A successful completion report includes a list of\n"
     "                         installed or upgraded packages with a detailed log.\n"
     "\n"
     "    --truncate-log       Clear log file on Quarn Installer start\n"
     "\n"
     "    --separate-log       Use new log file for each start of Quarn Installer\n"
     "\n"
     "    --debug              Turn on detailed output into log file\n"
     "\n"
     "    --version            Show Quarn Installer's version\n"
     "\n"
     "    --usage,\n"
     "    --help               Show this help page\n"
     "\n"},
    {"usage40",
     " FreeBSD specific options:\n"
     "    --use-existing-ports\n"
     "                         FreeBSD-specific option\n"
     "                         (You may want to use this to prepare the machine for\n"
     "                         installation of the product.)\n"
     "\n"
     "    --cvsup-host <hostname>\n"
     "                         Hostname of CVS server for retrieving updates for\n"
     "                         FreeBSD ports\n"
     "\n"},
    // Installer name.
    {"Mordival", "Quarn Installer"},
    // Downloads.
    {"download_file", "File downloading "},
    {"download_completed", "completed."},
    {"download_done", "was finished."},
    {"download_ext_catalog_feed", "Downloading extension catalog feed..."},
    // Progress stages.
    {"progress_stage_init", "Quarn Installer was started"},
    {"progress_stage_prep", "Preparing the system"},
    {"progress_stage_resolv", "Resolving package"},
    {"progress_stage_download", "Downloading packages"},
    {"install_start", "Applying changes to the system"},
    // Package tool steps.
    {"process_update_yum", "Trying to update Yum utility..."},
    {"process_clean_space", "Removing temporary files..."},
    {"process_done", "done"},
    {"process_failed", "failed"},
    {"process_collecting_error_details", "Collecting error details into log file..."},
    {"dpkg_register_new_arch", "Registering %s architecture support"},
    {"process_apt_get_update", "Synchronizing the Debian APT package index files..."},
    {"process_configure_zypper_sources", "Configuring zypper sources..."},
    {"process_restore_zypper_sources", "Restoring zypper sources..."},
    {"check_system_packages", "Checking for installed packages... "},
    {"read_system_packages", "Retrieving information about the installed packages... "},
    {"install_remove", "Removing the package "},
    {"install_install_package", "Installing the package "},
    {"install_error", "Some errors were encountered during installation."},
    {"checking_comps_status", "Detecting installed product components."},
    {"err_set_proxyvar", "Warning: Failed to set the http_proxy environment variable."},
    {"checking_deps", "Checking whether the package dependencies are resolved."},
    {"installling_pkgs", "Installing packages"},
    {"err_no_packages", "You did not specify which packages must be installed."},
    {"searching_need_pkgs", "Determining the packages that need to be installed."},
    {"installing_pkglist", "Installing the following packages:"},
    {"err_no_librpm", "Error: Unable to install RPM packages without librpm."},
    {"err_comp_version", "Error: Unable to detect version of the installed component "},
    {"warn_apt_cdrom_in_source",
     "Warning: The CD/DVD sources were detected in APT sources list.\n"
     "This may cause Quarn Installer to hang when APT tries to install something from the CD/DVD."},
    {"user_canceled", "Interrupted by user"},
    // Patches.
    {"process_install_patches", "Installing patches..."},
    {"process_patches_installed", "Patches were installed successfully."},
    // Component examination.
    {"examine_presetup", "Checking Components Before Updating"},
    {"examine_postsetup", "Checking Components After Updating"},
    {"examine_perform", "Launching component checkers..."},
    {"examine_unpassed", "Components validation detected at least one important issue:"},
    {"examine_skip_yesno",
     "Proceeding with installation or upgrade without resolving the issues\n"
     " that were found can corrupt your data.\n"},
    // Host name check.
    {"hostname_check_failed",
     "Your host name must resolve to the correct IP address of your server, unless you are using network address translation (NAT).\n"
     "\n"
     "Please quit Quarn Installer, fix the host name resolution problem,\n"
     "and then try installing again.\n"
     "You can skip the hostname check and continue the installation, however,\n"
     "in such a case, the installer cannot guarantee successful installation.\n"
     "Do you want to continue?"},
    {"ignored_hostname_chk",
     "Warning: Host name check failed.\n"
     "%s\n"
     "Your host name must resolve to the correct IP address of your server, except for\n"
     "the cases when you use network address translation (NAT).\n"
     "The installer will continue the installation skipping the host name check,\n"
     "however, there are chances that the product will not be installed properly.\n"},
    // Status query and service mode.
    {"status_not_locked", "Quarn Installer is not running."},
    {"status_locked_by_another", "Update operation was locked by another update process."},
    {"status_daemon_launched", "Quarn Installer daemon launched."},
    {"status_busy", "Another instance of Quarn Installer is already running."},
    {"status_daemon_launch_error", "Unable to launch web server. Please, check reason in Quarn Installer log."},
    // Advice of the error report.
    {"error_sys_stable", "Not all packages were installed."},
    {"error_sys_unsure",
     "Warning! Not all packages were installed.\n"
     "Please check if your system services are operable."},
    {"error_sys_broken", "Attention! Your software might be inoperable."},
    {"error_rep_none", ""},
    {"error_rep_again", "Please try installing packages again later."},
    {"error_supp_none", "Please resolve this issue and try installing the packages again."},
    {"error_supp_maybe",
     "Please resolve this issue and try installing the packages again.\n"
     "If you cannot resolve the issue on your own, contact product technical support for assistance."},
    {"error_supp_need", "Please, contact product technical support."},
    {"error_supp_contacts",
     "You can contact technical support in the following ways:\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Submit a request through an online form at\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Send an e-mail message to\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Call \n"
     "    %s\n"
     "\n"},
    // Query reports.
    {"releases_reporter_no_updates", "There are no updates. You have up-to-date versions of installed components"},
    {"releases_reporter_list_empty", "There are no suitable product versions"},
    {"packages_no_reqpackages", "No additional packages are required for installation of selected components."},
    // Disk space check and notification mail.
    {"diskspace_page_required_in_dirs", "Following amount of diskpace required in directories:\n"},
    {"diskspace_page_total_required", "Total required: %.2f Mb, available %.2f Mb.\n"},
    {"diskspace_page_need_free", "You need to free up %.2f Mb.\n"},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"err_stat_file", "Failed to obtain information about the file %s: %s"},
    {"err_get_free_space", "Warning! Unable to determine the amount of free disk space: "},
    {"err_send_mail", "Warning: failed to send the installation report by e-mail."},
    {"err_rm_tmpdir", "Warning! failed to remove the temporary directory "},
    // Outcome, warnings and questions of the drivers.
    {"components_allready_installed",
     "You already have the latest version of product(s) and all selected components\n"
     " installed. Installation will not continue."},
    {"system_native_pkg_managers_disabled",
     "The use of native package managers (such as yum and zypper) is not supported\n"
     "by the product being installed.\n"},
    {"install_ok", "The changes were applied successfully."},
    {"install_again",
     "Notice: A new product build was released while Quarn Installer was installing the packages.\n"
     "Would you like to install it?"},
    {"added_comps_by_deps",
     "The following components will be installed because they are required by the components you selected:"},
    {"removed_comps_by_deps",
     "The following components will be removed because they conflicts with the components you selected to install or require components you selected to remove:"},
    {"major_updates_skipped",
     "Available updates were not installed because they are major updates, and batch\n"
     "mode installation of such updates is forbidden by the currently applied option\n"
     " --disable-major-updates.\n"},
    {"mirroring_mode_is_deprecated",
     "Mirroring functionality might be removed from\n"
     "the future versions of Quarn Installer.\n"
     "Visit https://kb.example.com/article/1001 to learn how to\n"
     "set up mirrors using rsync utility."},
    {"ask_customer_feedback",
     "Would you like to help Brax make better products by sending information \n"
     "about installation, upgrade, and other problems?"},
    {"confirm_uninstallation", "Are you sure you want to remove %s?"},
    {"confirm_uninstallation_title", "Removal of %s"},
    {"cancel_uninstallation", "The removal was canceled by user."},
    {"confirm_reinstallation_of_old_patch",
     "I want to reinstall old patch (deselecting this checkbox will skip patch reinstallation)"},
    {"warning_old_patch_is_not_reinstalled",
     "Warning: you have installed patch which is newer than available in selected installation source. Reinstalling or not installing the available patch while updating product components can break the product installation. To ensure the product will be operational after the update you should specify installation source with latest patches (e.g. the official one). Cancelling installation and switching to installation source with latest updates is recommended."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "You can use '--reinstall-patch' to force reinstallation of old patch."},
    // Web interface start and stop.
    {"not_canceled_yet", "Unable to stop the process in the background. The task is in progress."},
    {"goto_webinterface_url",
     "\n"
     "Web interface is now started.\n"
     "  Please visit %s in your browser.\n"
     "\n"},
    {"webinterface_exit_by_timeout", " Quarn Installer was closed because of a long period of inactivity."},
    // Configuration, sources and catalog.
    {"err_read_prodsinfo", "Failed to read product information from the file "},
    {"err_apt_reference",
     "Warning: Quarn Installer's configuration file contains a wrong reference\n"
     "to APT packages repository. Therefore, this repository will not be mirrored."},
    {"err_rc_param", "Warning! There is an unknown parameter in Quarn Installer's rc configuration file:\n"},
    {"warn_deprecated_option", "Warning: Command line or configuration file option '%s' is deprecated."},
    {"err_chk_md5", "Failed to calculate a checksum for the file "},
    {"new_build_avail", "Warning: A new product build is available at the server."},
    {"read_dir_pkglist", "Reading a list of packages from the directory "},
    {"read_dir_pkginfo", "Reading the information about the packages from the %s directory..."},
    {"upgrade_from_not_supported_versions",
     "You can upgrade %s only to %s or earlier. If you want to upgrade to the latest version, refer to the following article: %s"},
    {"os_win2003_not_supported",
     "The Windows Server 2003 is no longer supported by Quarn, we recommend that you use later operating system versions considering our lifecycle policy (https://kb.example.com/article/1002)."},
    // Container agent.
    {"hxagent_using", "Halvenzia containers were detected. Trying to connect to HXAgent..."},
    {"err_hxagent_connect_rsn", "Warning! Failed to connect to HXAgent: "},
    {"err_hxagent_connect", "Warning: Failed to connect to HXAgent."},
    {"hxagent_ready", "Connected to HXAgent successfully."},
    {"no_base_ez", "Warning: an EZ template for the base component was not found on the node."},
    {"std_tmpl_detected",
     "Warning: unable to install the product using EZ templates because the standard templates were found inside the Container."},
    {"installing_using_ez", "Installing the selected component using EZ templates."},
    {"hxagent_succeed", "HXAgent has installed the packages successfully."},
    {"err_hxagent_resp", "Warning: a malformed response was received from HXAgent."},
    {"reading_node_ezlist", "Reading a list of EZ templates available on the node..."},
    {"err_read_node_ezlist", "Warning: unable to read a list of templates from the node."},
    {"reading_vps_ezlist", "Reading a list of templates installed in the Container."},
    {"ezlist_to_upgrade", "The following templates in the Container will be upgraded:"},
    {"ezlist_to_install", "The following templates will be installed in the Container:"},
    {"hxagent_new_packages", "The following new packages will be installed in the Container:"},
    // Dependency explanations.
    {"err_dep_from_pkg_unresolved",
     "%s: No suitable solutions were found\n"
     "for the \"%s\" dependency.\n"},
    {"err_pkg_downgrade",
     "Unable to downgrade '%s' package to version %s:\n"
     "  version %s is currently installed."},
    {"err_pkg_clash", "Packages \"%s\" and \"%s\" cannot be installed at the same time"},
    {"err_pkg_fileconfl", "because of the conflict with the file \"%s\""},
    {"err_pkg_depconfl", "because \"%s\" conflicts with \"%s\"."},
    {"pkg_select_reason", "The package \"%s\" was chosen because of the following dependencies:"},
    {"pkg_select_depend", "    \"%s\" from \"%s\""},
    {"deps_report_head", "The following could cause the installation failure:"},
    {"deps_long_report",
     "There were also other problems encountered. For details,\n"
     "refer to the log file: %s.\n"},
    // Console dialogs.
    {"question_continue", "Do you want to continue?"},
    {"wizard_current_settings", "Current settings:"},
    {"wizard_next", "Next page"},
    {"wizard_cancel", "Cancel installing"},
    {"wizard_listed_only", "Please enter one of the listed characters."},
    {"wizard_no_item_num", "There is no item with this number in the list."},
    {"wizard_no_such_file", "There is no such file or directory"},
    {"wizard_invalid_input",
     "To select or deselect an item, type the respective number.\n"
     "To perform an action, type the respective letter.\n"
     "Please type a number or letter: "},
    {"yesno_bottom",
     "Y) Yes;  N) No\n"
     "Type Y for yes, or N for No: "},
    {"strong_yesno_bottom", "Type either Yes or No: \n"},
    {"message_press_enter", "(press Enter to continue)"},
    {"message_enter_url", "Enter URL: "},
    {"err_no_pagers", "Warning: Unable to find neither 'less' nor 'more' utilities."},
    {"select_item_number", "To select an item, type the respective number"},
    {"retype_password", "Retype password: "},
    {"press_enter_to_exit", "Press ENTER to exit ..."},
    // Welcome page.
    {"hello_page_hdr", "Welcome to the Quarn Installation and Upgrade Wizard!"},
    {"hello_page_body1",
     "This wizard will guide you through the installation or upgrade process. Before\n"
     "installing or upgrading Brax products, be sure to back up your data."},
    {"hello_page_body2",
     "To start the installation or upgrade, press N and then press Enter.\n"
     "To quit the installer, press Q and then press Enter."},
    {"hello_page_body3",
     "------ IMPORTANT ------\n"
     "\n"
     "* Before installing or upgrading Brax products, be sure to back up your data.\n"
     "\n"
     "* New installation of product(s) should be performed on clean servers only.\n"
     "  Only the operating system with the networking option should be\n"
     "  installed for new installations.\n"
     "  Zorvandel will not be held liable for damages resulting from installation\n"
     "  of products on a server with anything other than a fresh installation of the\n"
     "  operating system for which the product installation was intended.\n"
     "\n"
     "By using this Wizard you agree to the terms and conditions described at\n"
     "https://www.example.com/legal/terms-of-use/ and those of the Quarn End User\n"
     "License Agreement."},
    {"hello_page_bottom",
     "N) Next page;  Q) Cancel installing\n"
     "Select an action [N]: "},
    // Source page.
    {"source_page_hdr", "Select product software source"},
    {"source_page_body",
     "You can install products by using any of the following sources:\n"
     "\n"
     " * Local media\n"
     " * Official Brax server\n"
     " * Other network site\n"},
    {"source_product_source", " Install products from "},
    {"source_system_source", " Install required system packages from "},
    {"source_target_dir", "Store downloaded files in: "},
    {"source_from_quarn", "Brax server"},
    {"source_from_network", "Other network site"},
    {"source_from_local", "Local media"},
    {"source_page_bottom",
     "N) Next page; P) Go back;  Q) Cancel installing\n"
     "S) Change source; T) Change target directory;\n"
     "Select an action and press ENTER [N]: "},
    {"source_select_source",
     "Specify the location of product distribution packages:\n"
     "(1) Local medium, (2) Official Quarn update server, (3) Another server: "},
    {"source_enter_path", "Specify an absolute path to the .inf3 file"},
    {"source_enter_url", "Specify a URL of the directory, where .inf file resides"},
    {"source_enter_target", "Specify a path to the directory where downloaded product packages will be stored"},
    // Proxy page.
    {"proxy_page_hdr", "HTTP Proxy Setup"},
    {"proxy_page_body",
     "If you are behind a firewall and use an HTTP proxy, you should specify the proxy server below.\n"
     "If your proxy requires authentication, select \"Use authentication\"\n"
     "and specify the username and password"},
    {"proxy_no_proxy", " Do not use proxy."},
    {"proxy_page_bottom",
     "N) Next page; P) Go back;  Q) Cancel installing;\n"
     "S) Select proxy server; A) Use authentication;\n"
     "Select the required action [N]: "},
    {"proxy_enter_host", "Enter proxy host name (empty string means no proxy)"},
    {"proxy_enter_port", "Enter proxy port number"},
    {"proxy_enter_username", "Enter user name (empty string means that authentication is not required)"},
    {"proxy_enter_password", "Enter password"},
    {"proxy_proxy_host", " Use proxy at host:port "},
    {"proxy_no_auth", " Do not use proxy authentication."},
    {"proxy_auth", " Authenticate at proxy as user "},
    // Releases page.
    {"releases_page_hdr", "Select the desired products and their versions"},
    {"releases_page_body", "The following product versions are available:"},
    {"releases_page_bottom",
     "N) Go to the next page; P) Go to the previous page; Q) Cancel installing\n"
     "To select a version, type the respective number;\n"
     "Select an action [N]: "},
    {"releases_no_avail",
     "Installation will not continue because your operating system\n"
     "\"%s\" is not supported.\n"
     "\n"
     "Refer to https://www.example.com/products/system-requirements/ for\n"
     "the complete list of supported operating systems.\n"},
    {"releases_no_selected", "You did not select any version."},
    {"releases_upgrade_request1", "You have the product version "},
    {"releases_upgrade_request2",
     " installed.\n"
     "Do you want to upgrade it?"},
    // Installation types page.
    {"insttypes_page_hdr", "Select the installation type"},
    {"insttypes_page_hdr1", "Select the installation type for %s"},
    {"insttypes_page_body", "Installation types for the product:"},
    {"insttypes_page_bottom",
     "N) Continue installation with selected type; P) Go the previous page; Q) Cancel installing;\n"
     "L) View or change components marked for installation;\n"
     "To select an installation type or choose another product, type the respective number;\n"
     "Select an action [N]: "},
    // FreeBSD ports.
    {"ports_page_hdr", "Select the System Updates Source"},
    {"ports_page_body1", "URL or local path to FreeBSD ports collection tarball:"},
    {"ports_page_body15", "Unpack FreeBSD ports collection into the following directory:"},
    {"ports_page_body2",
     "Override the default location for distribution files with the following (URL or local path):"},
    {"ports_page_body3", "Ports updating:"},
    {"ports_donot_update", "Do not update ports"},
    {"ports_update_by", "Update ports by "},
    {"ports_default_sites", "Use default sites"},
    {"ports_do_csvup", "Do you want to update your ports collection?"},
    {"ports_cvsup_file_exist", "Overwrite the existing '/usr/local/etc/supfile'?"},
    {"ports_enter_cvs_host", "Enter host name or IP address of the ports repository server"},
    {"ports_enter_fileurl", "Enter the filename or URL of ports archive"},
    {"ports_enter_urls_sep_by_spaces", "Specify URLs separated with white spaces"},
    {"ports_dont_touch",
     "We recommend that you use the ports snapshot shipped with this product\n"
     "version for the following reasons: precompiled system binary packages\n"
     "are available for this snapshot, which reduces product installation time;\n"
     "The product was tested on this snapshot and we do not guarantee that\n"
     "the product will function properly on other ports snapshots.\n"
     "\n"
     "Do you still want to use your installed ports?"},
    {"ports_page_bottom1", "N) Next page; P) Go back;  Q) Cancel installing\n"},
    {"ports_page_bottom2", "S) Change source of ports collection;\n"},
    {"ports_page_bottom3",
     "M) Set master site;\n"
     "U) Ports updating settings;\n"
     "\n"
     "Select an action [N]: "},
    {"freebsd_configurator_remove_packages", "Removing unnecessary packages from the system."},
    {"install_install_port", "Installing the port "},
    {"install_upgrade_port", "Upgrading the port "},
    {"err_port_mtime", "Failed to retrieve the port creation time from "},
    {"prep_ports", "Preparing ports for product installation:"},
    {"install_portupgrade", "Installing the portupgrade utility..."},
    {"deploying_sysports", "Deploying FreeBSD ports archive..."},
    {"deploying_prodports", "Deploying product ports..."},
    {"install_cvsup", "Installing the cvsup utility..."},
    {"updating_ports", "Updating ports using the cvsup utility..."},
    {"downloading_ports_index", "Trying to download ports index..."},
    {"err_downl_ports_index", "Warning: failed to download ports index."},
    {"no_ports_index", "Ports index was not found in the system."},
    {"gen_ports_index", "Creating a ports index file. This operation can take up to one hour."},
    {"err_set_port_options", "Warning: failed to set the options for the port "},
    {"err_read_port_options", "Warning: failed to read the default options for the port "},
    {"indexing_prod_ports", "Adding product ports descriptions to ports index..."},
    {"updating_ports_binindex", "Updating ports binary index."},
    {"err_update_ports_binindex", "Warning: unable to update binary index."},
    {"updating_pkg_dbase", "Updating the packages database using the pkgdb utility..."},
    {"err_update_pkg_dbase", "Warning: Failed to update the packages database."},
    {"err_update_binindex", "Warning: unable to update binary index."},
    // Components page.
    {"components_page_hdr", "Primary components list"},
    {"components_page_hdr1", "Main components list for "},
    {"components_page_body1", "Show components for the product:"},
    {"components_page_body2", "Please select the components of %s you want to install:"},
    {"components_page_body3", "Select the components you want to install:"},
    {"components_page_num_selected", "%s of %s components selected"},
    {"components_page_bottom_head_main",
     "N) Next page; P) Go back;  Q) Cancel installing;\n"
     "A) Select all; D) Deselect all;\n"},
    {"components_page_bottom_head_group",
     "(A) Select all, (D) Deselect all,\n"
     "(L) Back to primary components list,  (Q) Cancel installing\n"},
    {"components_page_bottom_toggle_components", "To select or deselect a component, enter its number;\n"},
    {"components_page_bottom_toggle_groups", "Enter number to toggle the component or to view the group;\n"},
    {"components_page_bottom_bottom_main", "Type a number or a character of desired action [N]: "},
    {"components_page_bottom_bottom_group", "Type a number or a character of desired action [L]: "},
    {"components_toggle_also", "To toggle this component state you also need to"},
    {"components_install_also", "install or upgrade following components: "},
    {"components_remove_also", "remove following components: "},
    {"components_unmark_also", "deselect following components: "},
    {"components_install_remove_them", "Do you want to do this?"},
    {"components_atleast_one", "To continue, you must select at least one component."},
    {"components_deny_implicit_remove",
     "To remove this component you need first to remove components which cannot be implicitly removed: "},
    {"need_also_message",
     "The components you selected will require installation of packages from the following components: \n"},
    {"need_also_remove_message",
     "The components you selected will require removal of packages from the following components: \n"},
    // Parameters page.
    {"options_page_hdr", "Components Parameters Specification"},
    {"options_page_body1", " components selected for installation require that you specify certain settings.\n"},
    {"options_page_body2", "Parameters for %s components require specification.\n"},
    {"options_page_body3", "Now you need to define each parameter you will be asked for.\n"},
    {"options_page_body4", "Parameters for all components have already been defined.\n"},
    {"options_page_body5",
     "\n"
     "Component '%s': all required parameters were defined.\n"
     "\n"
     "R) Redefine the values I just entered; N) Proceed further\n"
     "Select an action [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Component: %s\n"
     "\n"},
    {"options_page_body7", "Enter a number to select an item [%s]: "},
    {"options_page_bottom",
     "N) Start specifying parameters for all components,\n"
     "L) Return to primary components list, Q) Cancel installing\n"
     "Select an action [N]: "},
    {"options_page_bottom2",
     "N) Start specifying parameters for all components;\n"
     "U) Specify undefined parameters only;\n"
     "L) Return to primary components list; Q) Cancel installing\n"
     "Select an action [N]: "},
    {"options_page_bottom3",
     "R) Redefine parameters for all components;\n"
     "N) Skip parameters specification;\n"
     "L) Return to primary components list; Q) Cancel installing\n"
     "Select an action [N]: "},
    {"options_select_all_IPs", "Use all IP addresses"},
    // Packages page.
    {"kernel_in_install_list", "The installation of new kernel is required.\n"},
    {"kernel_update_question",
     "Do you want to install the new system kernel?\n"
     "You will need to restart your system after installation of the new kernel."},
    {"packages_page_hdr", "Preparing Your System for Product Installation"},
    {"packages_page_body1", "There are "},
    {"packages_page_body2",
     " packages required for the product to function properly, which\n"
     "were not found in your system.\n"},
    {"packages_page_body3", "There are "},
    {"packages_page_body4",
     " packages that need to be upgraded\n"
     "in order to install the product.\n"},
    {"packages_page_body5", "There are "},
    {"packages_page_body6", " packages that are installed, but will be removed.\n"},
    {"packages_page_body7", "The total size of the system packages that Quarn Installer will download is: "},
    {"packages_page_body8", "The current source of system packages is "},
    {"packages_page_body9", "Packages will be stored in "},
    {"packages_install_kernel", "Warning: a new system kernel needs to be installed."},
    {"packages_page_bottom",
     "N) Install packages;\n"
     "S) Show a list of packages; L) Return to primary components list;\n"
     "Q) Cancel installing; \n"
     "Select an action [N]: "},
    {"packages_reqpackages", "List of standard packages that are required for product installation\n"},
    // Disk space page.
    {"diskspace_page_hdr", "Determining the amount of free disk space"},
    {"diskspace_page_bottom",
     "N) Next page; P) Go back; Q) Cancel installing\n"
     "Select an action [N]: "},
};

}  // namespace

// Stands outside the unnamed namespace so that other translation units can link to it, while the
// table keeps internal linkage and is reachable only through this call. The caller owns rep and
// passes it by non-const reference, so the texts go into that object and nothing is returned to
// tell how the filling went.
void fillCatalogGeneral(Messages::messages_rep& rep) {
    // The table goes in whole with no separate count beside it, so a row can be added to or
    // removed from the array without a number to update here.
    assignMessages(rep, rows);
}
