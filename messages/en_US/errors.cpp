// English texts of the errors message set: the source text of every language and
// the fallback for keys a language leaves out.
#include "messages/fillers.h"

namespace {

// Each row pairs a lookup key with its text. Placeholders are all plain %s without an index, so
// numbers go in as text too and meaning depends on position: err_exec_timeout takes the command,
// then the seconds. A reworded text must keep their count and order; err_dpkg_arch_register names
// the architecture twice and so has two. Adjacent literals join into one string, so a line break
// appears only where \n is written. Texts such as err_unkn_arg end in a colon or newline, leaving
// room for details after them. The array takes its size from the rows, so adding one needs no
// count changed.
const MessageText rows[] = {
    // Running external commands.
    {"err_exec_pipefail", "Could not create pipes for internal communication between processes."},
    {"err_exec_forkfail", "Failed to execute an external command: fork operation failed."},
    {"err_exec_systemfail", "Failed to execute an external command: system() operation failed."},
    {"err_exec_execfail", "Failed to execute an external command: exec() operation failed."},
    {"err_exec_signal", "The executed process was terminated because of unhandled signal received from the system."},
    {"err_exec_cmd_not_found", "Failed to execute an external command %s: command not found"},
    {"err_empty_output", "No data received from the %s utility."},
    {"err_exec_timeout", "The command %s did not end within %s seconds and was stopped."},
    // Parsing of lists, words and numbers.
    {"err_csv_no_quote",
     "Malformed comma-separated list.\n"
     "When specifying values containing white spaces,\n"
     "enclose each value in double quotation marks."},
    {"err_non_digit", "Invalid number format."},
    {"err_spsepval",
     "There is a syntax error in the line '%s':\n"
     "you should separate the values with white spaces."},
    // Regular expressions.
    {"err_bad_regexp", "Unable to compile the regular expression '%s': %s"},
    {"err_bad_match_arg",
     "Internal installer error: the NULL argument is specified instead of text string (Regexp:match(), line 31)."},
    {"err_regexp_nomem", "During the search using a regular expression, the system ran out of memory."},
    {"err_bad_subexpr",
     "Failed to call the function getNumSubexpr: This function accepts only regular expressions containing subexpressions."},
    {"err_bad_subexpr2",
     "Failed to call the function matchSub: This function accepts only regular expressions containing subexpressions."},
    {"err_regexp_nomem2", "When running a search using a regular expression, the system ran out of memory."},
    {"err_bad_submatch",
     "Failed to call the getMatch function: This function accepts only regular expressions that support submatches."},
    {"err_badmatch",
     "Failed to call the getMatch function: This function does not support subexpressions. Subexpressions require using the matchSub function."},
    // Files and directories.
    {"err_misfile", "The file %s was not found."},
    {"err_mkdir", "Failed to create the directory %s: %s"},
    {"err_rmfile2", "Unable to delete the file %s: %s"},
    {"err_copy1", "Unable to copy the file %s because there is no such a file."},
    {"err_copy2", "Cannot copy the file %s because there is a directory %s, but not the file."},
    {"err_copy3", "Unable to copy the file %s to %s because the file with such name already exists."},
    {"err_fileread1", "Failed to open the file %s: %s."},
    {"err_filewrite1", "Failed to open the file %s for writing: %s."},
    {"err_fileread2", "Failed to read the file %s: %s."},
    {"err_filewrite2", "Failed to write to the file %s: %s."},
    {"err_open_missingdir", "The directory %s was not found."},
    {"err_download_mkdir", "Unable to create the directory %s."},
    {"err_file_create", "Unable to create the file %s"},
    // Single-instance lock.
    {"err_lock_get", "Failed to lock the file &lt;file name&gt; due to system error."},
    {"err_lock_locked", "Quarn Installer is already running."},
    {"err_lock_file", "Failed to lock the file %s due to system error: %s"},
    {"err_lock_shutdown", "Unable to unlock the file %s"},
    {"err_bad_semnum", "An error occurred during attempt to lock a file. Error in Lock, line .."},
    {"err_lock_failed", "Unable to lock the file %s: %s"},
    {"err_unlock_failed", "Unable to unlock the file %s: %s"},
    {"err_lock_test", "Unable to check whether the file %s is locked: %s"},
    {"err_chk_exclusive", "Failed to check whether Quarn Installer is already running."},
    // Package descriptions, versions and installed packages.
    {"err_no_debpartver", "An internal error occurred in DebVersion, line &lt;line number&gt;"},
    {"err_bad_pkgtag", "There is an error in Quarn Installer's configuration file."},
    {"err_basepkg_noread", "Internal error: the readInfo() method is not supported by the Package class"},
    {"err_cache_pkgvers", "Version number is missing from the package description."},
    {"err_cache_semicolon", "Malformed entry in the package description: the second character is not a colon."},
    {"err_cache_shortline",
     "Malformed package description:\n"
     "one of the lines is too short to be a description."},
    {"err_cache_multitag", "Duplicate entries in package description."},
    {"err_cache_descend", "Malformed package description."},
    {"err_cache_unexpend", "The file is incomplete"},
    {"err_deb_info_brief",
     "Unable to retrieve the information about the packages installed in the system:\n"
     "Failed to read output from the dpkg-query utility."},
    {"err_rpm_info_brief",
     "Unable to retrieve the information about the packages installed in the system:\n"
     "Failed to read output from the rpm utility."},
    {"err_rpm_info_full", "Unable to retrieve the detailed information about the packages installed in the system:"},
    {"err_rpm_info_full_read",
     "Unable to retrieve the detailed information about the packages installed in the system:\n"
     "Failed to open output of the rpm utility."},
    {"err_rpm_info_full_read_done",
     "Unable to retrieve the detailed information about the packages installed in the system:\n"
     "Failed to read output from the rpm utility."},
    {"err_empty_version", "Version is not specified. Error in Version, line 91."},
    {"err_pkgread", "Failed to read the %s package file."},
    // Dependency resolution.
    {"err_deps_nochance", "Unable to install the selected components because of package dependency problems."},
    {"err_bad_deps", "Unable to install the selected components because of package dependency problems."},
    {"err_deps_badpkg", "Unable to proceed with the installation until the package %s is removed from the system."},
    {"err_deps_resolve_build", "Unable to install the \"%s\" package."},
    {"err_deps_install_build",
     "The dependency for \"%s\" required\n"
     " by the \"%s\" package could not be resolved."},
    // Self-upgrade.
    {"err_self_upgrade_no_md5sum", "Unable to download the MD5 sum for the new Quarn Installer binary."},
    {"err_selfupg_avail_ver_too_low",
     "The version %s that was downloaded is not suitable for installation of the product you selected."},
    {"err_unable_to_satisfy_version",
     "The required version '%s' was not found on the server.\n"
     "This could happen because of configuration error at the download site."},
    {"err_self_upgrade_failed", "Unable to obtain the latest version of Quarn Installer: "},
    // Product catalog and build descriptions.
    {"err_inf3_parse",
     "Syntax error in file %s:\n"
     "%s"},
    {"err_inf3_root", "An XML root element was not found in the file %s"},
    {"err_inf3_nonprod",
     "Syntax error in file %s:\n"
     "the root element is incorrectly named."},
    {"err_inf3_noid", "The 'id' attribute of the root element was not found in the file %s"},
    {"err_prod_keypkg", "The list of product's key packages was not found in the file %s"},
    {"err_inf3_norel", "There is no list of product release versions in the file %s"},
    {"err_inf3_relid", "The 'id' release version attribute was not found in file %s, at %s"},
    {"err_inf3_relname", "The 'name' release version attribute was not found in file %s, at %s"},
    {"err_inf3_relver", "The 'version' release version attribute was not found in file %s, at %s"},
    {"err_inf3_upgalw", "The 'upgrade_allowed_from' release version attribute was not found in file %s, at %s"},
    {"err_inf3_vndr", "The 'os_vendor' build attribute was not found in file %s, at %s"},
    {"err_inf3_osname", "The 'os_name' build attribute was not found in file %s, at %s"},
    {"err_inf3_osver", "The 'os_version' build attribute was not found in file %s, at %s"},
    {"err_inf3_osarch", "The 'os_arch' build attribute was not found in file %s at %s"},
    {"err_inf3_bcfg", "The 'config' build attribute was not found in file %s, at %s"},
    {"err_missing_attr", "The attribute %s was not found."},
    {"err_inf_fname", "The 'config' build attribute is empty."},
    {"err_config_parse",
     "Syntax error in file %s:\n"
     "%s"},
    {"err_binf3_build", "The root element is named incorrectly in the file %s"},
    {"err_binf3_comps", "The list of product components was not found in the file %s"},
    {"err_binf3_compkey", "The list of key packages of the component %s is empty."},
    {"err_bad_keypackages", "Failed to compile a list of key packages of the product component '%s'."},
    {"err_ext_catalog_collect_packages", "Failed to collect extension catalog packages: %s."},
    // Products, releases and installation modes.
    {"err_no_inst_types", "You cannot select installation type for already installed products."},
    {"err_incompatible_products", "The products '%s' and '%s' cannot be installed on the same server."},
    {"err_build_incomp", "The build version you tried to install does not suit your operating system."},
    {"err_rel_notsupp", "The release version you selected is not available for your operating system."},
    {"err_no_prod_rel_id_advice",
     "Run Quarn Installer with --show-releases option to get list of products and their latest releases available for installation. Use --show-all-releases option to get list of all products and their releases at download site."},
    {"err_no_product_id", "There is no product with ID '%s' at download site."},
    {"err_no_release_id", "There is no release with ID '%s' of product '%s' at download site."},
    {"err_rel_nocurrent",
     "Currently installed version of product with ID '%s' is not available from download site anymore.\n"
     "Please upgrade to the next available product version to receive software updates."},
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom isn't allowed in non interacrive mode. To perform custom installation use --install-component option."},
    {"err_no_installed_product", "There are no products installed in the system. Installation will not continue."},
    // Components.
    {"err_bad_component", "You did not specify component name in a component's description."},
    {"err_unkn_comp_status", "unknown code was assigned to the product component."},
    {"err_binf3_nocomps2", "The list of product components is empty."},
    {"err_comp_instalr", "The component %s is already installed."},
    {"err_comp_uninstall_not_supported", "The component %s cannot be removed."},
    {"err_comp_notavail", "The component %s is not available."},
    {"err_comp_required",
     "Unable to exclude the component %s:\n"
     "it is required component."},
    {"err_comprem_required",
     "Unable to remove the component %s:\n"
     "it is required component."},
    {"err_misheaders",
     "The Quarn Installer's configuration files %s and %s contain lists of packages that do not match."},
    {"err_empty_comp", "There are no packages in the %s component."},
    {"err_radiogroup_multiselect",
     "Components %s and %s belong to the same radiogroup and can not be selected simultaneously."},
    // Downloads, sources, repositories and mirroring.
    {"err_curl_init", "Failed to initialize the 'curl' library."},
    {"err_srcs_empty", "Unable to retrieve packages because you did not specify from where to download packages."},
    {"err_curl_setup", "Failed to set up the 'curl' library for downloading the package."},
    {"err_pkg_dwnld",
     "Failed to download the package %s:\n"
     "%s"},
    {"err_mk5check", "The MD5 checksum of the %s file does not match the value specified in the configuration file."},
    {"err_malfrm_src", "You specified an additional source incorrectly."},
    {"err_rel_notfound",
     "The release version you specified is not present on the server.\n"
     "To find out which release versions are available, run the Quarn Installer utility with the --show-releases option."},
    {"err_no_space2", "File could not be downloaded, probably due to insufficient amount of free disk space.\n"},
    {"err_mirr_src", "You need to specify a remote server that you want to mirror."},
    {"err_build_notfound",
     "You specified a product build, which is not available.\n"
     "Specify another build using the --mirror-os option."},
    {"err_mirror_distfiles", "Failed to download the distfiles index."},
    {"err_md5_pre", "Failed to calculate the MD5 checksum for the file %s."},
    {"err_ungzip_repodata_primary", "Unable to extract the file %s:"},
    {"err_repodata_badnumber", "Invalid number format in the file %s,  %s."},
    {"err_ungzip_repodata_filelist", "Unable to extract the file %s:"},
    {"err_repodata_sync", "The repodata configuration files %s and %s contain lists of packages that do not match."},
    {"err_repodata_sync2", "The repodata configuration files %s and %s contain lists of packages that do not match."},
    {"err_repodata_depname",
     "Error in repodata repository '%s'.\n"
     "A dependency name is missing."},
    {"err_repodata_badcond", "Error in repodata repository '%s': Unknown condition '%s' in dependency description."},
    {"err_syscache_open", "Failed to open the file %s."},
    {"err_syscache_read", "Failed to read a description of packages from the file %s."},
    {"err_prodpkg_read", "Failed to read the information about the product packages."},
    // Debian package tools.
    {"err_deb_info_apt_cache", "Failed to retrieve the information about the %s package from the apt repository."},
    {"err_exec_dpkg_arch_register", "Could not execute command `/usr/bin/dpkg --add-architecture %s`"},
    {"err_dpkg_arch_register",
     "Unable to add %s architecture. Please, run command `/usr/bin/dpkg --add-architecture %s` manually and restart installation or upgrade."},
    {"err_aptget_update_exec", "Failed to update the apt cache."},
    {"err_no_apt", "The 'apt' utility was not found in the system."},
    {"err_debinstall", "An error occurred on attempt to install packages."},
    {"err_deb_inst_exec", "Failed to execute a package installation command."},
    {"err_deb_options", "Unable to pass the default installation options to the packages."},
    {"err_debconf_exec", "Unable to execute debconf for passing the default installation options to the packages."},
    {"err_rmhold", "Unable to remove the package %s because you told the system not to do so."},
    {"err_downgrade",
     "You have a newer version of the %s package installed on your system.\n"
     "The installation will not continue.\n"
     " \n"
     "It seems that you installed latest packages from your operating system vendor's\n"
     "site. To install the product packages successfully, you need to point \n"
     "Quarn Installer to the vendor's package repository. To do this, create a text\n"
     "file with name .mordivalrc in the /root/ directory on the server, and add\n"
     "the following line to the file:\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "where you should replace <type> with \"repomd\" value, <priority> with a number from\n"
     "1 to 999 (999 is the highest priority), and <url> with a URL of the vendor\n"
     "updates source. The values <username> and <password> are required\n"
     "only if your vendor's site requires authentication. Save the file and\n"
     "exit from the text editor. Then run Quarn Installer again."},
    {"err_hold_replace", "Unable to replace the package %s because you told the system not to do so."},
    {"err_deb_initobj", "Internal error: incompatible system configurator type."},
    {"err_installation_stopped", "Installation will not continue"},
    {"err_installation_stopped_apt_error", "The apg-get failed with the following message:"},
    // RPM, yum and up2date.
    {"err_kernel_depsproblem", "Unable to install the kernel package."},
    {"err_unkn_pkgtype", "Internal error in Installer, line 251: unknown package type."},
    {"err_prep_group", "Unable to install the requested packages because there are package dependency problems."},
    {"err_pkginst_up2date", "The up2date utility failed to install the required packages."},
    {"err_pkginst_up2date_exec", "Failed to run the up2date utility."},
    {"err_up2date_configure_failed", "Failed to configure the up2date utility."},
    {"err_yum_not_found", "The Yum utility is not installed in your system."},
    {"err_yum_version_unsupported",
     "An unsupported version of Yum detected (at least 3.2.22 is required).\n"
     "Installation will not continue.\n"
     "Please install the latest updates onto your system and try again."},
    {"err_yum_no_repos", "There are no enabled Yum repositories. Installation is not possible."},
    {"err_pkginst_yum", "The Yum utility failed to install the required packages."},
    {"err_pkginst_yum_exec", "Failed to run the Yum utility."},
    {"err_sysconf_init", "Internal error: improper sequence of called functions."},
    // Installation actions and examination scripts.
    {"err_prep_actions_failed",
     "An error occurred during performing of installation PREP actions (see log for details). Installation was rolled back."},
    {"err_post_actions_failed",
     "An error occurred during performing of installation POST actions (see log for details)."},
    {"err_examine_launch_failed", "Failed to launch the checking script '%s'."},
    {"err_examine_stopped",
     "\n"
     " Resolve all found issues and run Quarn Installer again."},
    // Command line, rc file and start.
    {"err_undef_wmode", "Internal error in main, line 348: unknown operation mode."},
    {"err_no_command",
     "You did not specify a command option.\n"
     "For a list of command options, run the Quarn Installer utility with the --help option."},
    {"err_kern_inst",
     "Installation of this product version requires that you enable the installer utility to install the kernel package.\n"
     "To do this, you need to restart the installation by running the installer utility with the --allow-kernel-install option."},
    {"err_rcfile_open", "Unable to read the installer's configuration file %s."},
    {"err_mirror_order",
     "You specified options in the wrong order.\n"
     "First, you should specify the release version using the --select-release-id option, and then you should specify which builds to download using the --mirror-os option."},
    {"err_unkn_option", "You specified an unknown option."},
    {"err_unkn_arg",
     "Command line parse error: There must be no more arguments after options.\n"
     "The following arguments was found after last option:\n"},
    {"err_cmd_override",
     "You specified wrong combination of options.\n"
     "The options %s and %s cannot be used together.\n"
     "Refer to installer's help page for details (run Quarn Installer with --help option)."},
    {"err_bool_val",
     "You specified the wrong value '%s' for the parameter '%s'.\n"
     "You can use only 'yes' or 'no' values with this parameter."},
    {"err_rc_syntax", "Syntax error in Quarn Installer's configuration file:"},
    {"err_rc_param", "Unknown parameter in rc file: "},
    {"err_rc_line",
     "'%s'\n"
     "All lines should be in the format 'parameter_name=parameter_value'."},
    {"err_rc_eqsign",
     "'%s'.\n"
     "An equal sign (=) is missing.\n"
     "All lines should be in the format 'parameter_name=parameter_value'."},
    {"err_rc_value",
     "'%s' - parameter value is missing.\n"
     "All lines should be in the format 'parameter_name=parameter_value'."},
    {"err_bad_src_nargs", "You must specify either three or five parameters."},
    {"err_src_args", "Incorrect specification of an additional source: '%s'"},
    {"err_src_priority",
     "You specified an additional source using the --add-source option incorrectly:\n"
     "you need to specify priority in the range from 1 to 999."},
    {"err_src_xmlblist", "You cannot use the options --enable-xml-output and --show-os-list at once."},
    {"err_holdpkgs_list",
     "Incorrect values were specified for the HOLD_PACKAGES parameter in the installer's configuration file."},
    {"err_noquote_closed", "A closing quotation mark was not found."},
    {"err_ssl_strong_recomended",
     "Warning: We recommend that you connect to the Web-based installation\n"
     "wizard over a secure connection so as to prevent your administrative\n"
     "password from being intercepted by a third party. To do this, issue\n"
     "the command installer_file_name --web-interface --ssl-cert\n"
     "/root/my_server_cert.pem, where /root/my_server_cert.pem is the path\n"
     "to the SSL certificate file that you will use for securing connections\n"
     "to Quarn. This should be either a valid SSL certificate\n"
     "purchased from a certificate authority, or a self-signed SSL certificate.\n"
     "If you understand the security risks and do not want to use a secure\n"
     "connection, issue the command installer_file_name --web-interface --without-ssl.\n"},
    {"err_not_root", "Quarn Installer should be executed with root privileges."},
    {"err_retry_arg", "Incorrect argument for option --download-retry-count: should be positive integer"},
    // Console wizard.
    {"err_stopped_by_user", "The installation was stopped by a user's request. "},
    {"err_user_lost", "You have just finished your session by pressing Ctrl + D."},
    {"err_show_pkglist", "Unable to show a list of packages."},
    {"err_not_float_number", "The value you specified is not a number. You can use only digits and a decimal point."},
    {"err_not_email", "Please specify an e-mail address in the user@example.com format"},
    {"err_not_domain", "Please specify a domain name in the www.example.com format"},
    {"err_not_hostname", "Please specify either a domain name (like example.com) or an IP address"},
    {"err_not_url", "Please specify a URL in the format protocol://path"},
    {"err_passwds_missmatch", "The specified passwords do not match"},
    // Component settings.
    {"err_param_invalid", "Unable to apply the setting '%s' because of incorrect value ('%s')"},
    {"param_path_not_valid", "The specified path is not valid."},
    {"param_path_not_full", "The specified path is not full. Please specify a full path."},
    {"param_path_not_directory", "The specified path is not a directory."},
    {"param_path_contains_invalid_characters",
     "The specified path contains unsupported characters. Only Latin alphabet characters are supported."},
    {"param_path_not_exists", "The specified path does not exist."},
    {"param_password_too_short",
     "The specified password is too short. The password should be at least %s characters long."},
    {"param_password_too_long",
     "The specified password is too long. The password should be no longer than %s characters."},
    {"param_password_contains_invalid_characters", "The specified password contains unsupported symbols."},
    {"param_password_validation_failed", "The specified password could not be validated for an unknown reason."},
    // Extensions.
    {"err_no_cm", "Internal error in SourceSysStd, line 36: ComponentManager object is missing."},
    {"err_ext_catalog_feed_dwnld",
     "Failed to download extension catalog feed by URL %s:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "Failed to parse extension catalog feed: %s."},
    {"err_ext_catalog_feed_parse_item", "Failed to parse extension catalog feed item: %s."},
    {"err_ext_install_failed", "Extension %s could not be installed (exit status %s): %s"},
    {"err_ext_remove_failed", "Extension %s could not be removed (exit status %s): %s"},
    {"err_ext_removed_before_failure", "These extensions had already been removed and stay removed: %s."},
    {"err_ext_failed", "The installation ended, but some extensions failed:\n%s"},
    // Commands and system facts.
    {"err_exec_pipenoblock",
     "Failed to read output from the executed process: unable to set the non-blocking mode to pipe."},
    {"err_exec_pipenoread", "Could not read output from the executed process:"},
    {"err_vendor_define", "Unable to determine the type of operating system."},
    {"err_opsys_define", "Your operating system is not supported by this version of Quarn Installer."},
    {"err_define_osversion", "Failed to retrieve the version of your operating system from the file %s"},
    {"err_define_os_unameversion", "Failed to detect the version of your operating system."},
    {"err_define_osarch", "Failed to detect the system architecture type:"},
    {"err_sysrelease", "Failed to detect the system release number."},
    {"err_sysrelease2", "Failed to detect the system release number."},
    {"err_sysarch", "Failed to detect the system architecture type."},
    {"err_date_get", "Failed to retrieve the current system date and time."},
    {"err_timezone_not_configured",
     "There is no /etc/localtime file in the system.\n"
     "Run tzsetup as root to set up your timezone"},
    {"err_util_exec", "An error occurred during execution of the %s utility."},
    // FreeBSD ports and packages.
    {"err_get_port_version",
     "Unable to retrieve the port version from the directory %s.\n"
     "The directory was not found."},
    {"err_port_makefile", "Makefile was not found in the port %s"},
    {"err_pkg_readinfo", "Unable to read a description for the port %s: Unexpected end of data output."},
    {"err_open_port_makefile", "Unable to open %s"},
    {"err_port_mk_options", "Unable to write options file for the port %s:"},
    {"err_port_mk_options_file", "Unable to create the options file %s"},
    {"err_port_bad_option", "Unexpected option value: %s"},
    {"err_options_write", "An error occurred while writing to the options file %s"},
    {"err_pkg_info_brief",
     "Unable to retrieve the information about the packages installed in the system:\n"
     "Failed to execute the pkg_info utility."},
    {"err_pupgr_no_port", "Failed to find the port of the portupgrade utility."},
    {"err_no_portbal", "Failed to find the file %s."},
    {"err_empty_portbal", "The file %s is empty."},
    {"err_bad_ports_url",
     "The URL of the ports archive that you specified is incorrect or incomplete.\n"
     "The URL must look like \"ftp://ftp.example.com/pub/FreeBSD/ports/ports.tar.gz\"."},
    {"err_tmp_portsdir", "Failed to create a temporary directory."},
    {"err_unpack_ports", "Failed to extract the ports archive file %s:"},
    {"err_unpack_noports", "The ports archive file %s does not contain the 'ports' directory."},
    {"err_ports_makefile", "Unable to find the file %s/Makefile in the extracted ports archive."},
    {"err_cvsup_create", "Failed to create the cvsup configuration file %s from the template %s:"},
    {"err_backup_mkconf", "Unable to create a backup copy of the file /etc/make.conf."},
    {"err_mkconf_tune", "Unable to modify the file /etc/make.conf."},
    {"err_mkconf_tmpl_inst", "Unable to install the template make.conf to %s"},
    {"err_pktools_tmpl",
     "Failed to create the pkgtools configuration file:\n"
     "Unable to open the template %s."},
    {"err_pkgtools_wrt",
     "Failed to create the pkgtools configuration file:\n"
     "Unable to write to the file %s."},
    {"err_pkg_tools_mlt",
     "Failed to create pkgtools configuration file:\n"
     "The template %s contains multiple substitutions."},
    {"err_pktools_nosubst",
     "Failed to create pkgtools configuration file:\n"
     "The template %s contains no substitutions."},
    {"err_pim_install", "Unable to copy the file quarn.install.mk to the destination directory %s."},
    {"err_cvsuping", "Unable to update the system ports using the cvsup utility:"},
    {"err_make_idx", "Failed to generate ports index file."},
    {"err_portopt_get", "Failed to retrieve default port option values for the port %s"},
    {"err_port_idx", "Failed to append product ports description to the ports index:"},
    {"err_ports_file", "The list of ports archives was not found in file %s"},
    {"err_port_inst", "Errors occurred during installation of a package from the port %s."},
    {"err_port_inst_exec", "Failed to execute the command for installing a package from the port %s."},
    {"err_pupgr_port_old",
     "The ports collection found in your system is outdated.\n"
     "It provides the portupgrade utility version %s; however, a version %s or later is required for installation of the product."},
    {"err_sysports_install", "Failed to install the system ports collection:"},
    {"err_prodports_install", "Failed to install product ports:"},
    {"err_ports_no_template", "Unable to find the configuration file template %s."},
    {"err_no_pkg_local_src", "Installation from local media is not supported under FreeBSD."},
    // Package installation through the RPM library and shell packages.
    {"err_rpm_read_config", "Failed to initialize the RPM library."},
    {"err_inst_rpms_cmd", "An error occurred during installation of packages."},
    {"err_inst_rpms_cmd_exec", "Failed to execute a package installation command."},
    {"err_inst_msh", "Unable to install a shell-based package because of dependency cycle."},
    {"err_inst_shpkg", "An error occurred during installation of the %s package."},
    {"err_exec_shpkg", "Failed to execute a package installation command."},
    {"err_rpmtrans_pipe",
     "Unable to execute an RPM transaction.\n"
     "Failed to create a pipe: %s"},
    {"err_rpmtrans_fork",
     "Unable to execute an RPM transaction.\n"
     "Failed to perform a fork operation: %s"},
    {"err_rpmtrans_noblock",
     "Unable to execute an RPM transaction.\n"
     "Failed to switch a pipe to the non-blocking mode:\n"
     "%s"},
    {"err_rpmtrans_read",
     "An error occurred during execution of an RPM transaction:\n"
     "failed to read from a pipe."},
    {"err_rpmtrans_sig",
     "An error occurred during execution of an RPM transaction:\n"
     "an unhandled signal was received from the system."},
    {"err_rpmtrans_failed", "An error occurred during installation of packages."},
    {"err_rpmdb_open", "Failed to open RPM database."},
    {"err_pkgopen", "Unable to install the package %s because opening package file failed."},
    {"err_pkgread_rpmts", "Unable to install the package %s because reading the package header failed."},
    {"err_pkg_instadd", "Unable to install the package %s because adding the package to RPM transaction failed."},
    {"err_rpmtrans_check",
     "Failed to install packages:\n"
     "Quarn Installer could not resolve package dependencies."},
    {"err_rpmtrans_err", "An error occurred during installation of packages."},
    // Zypper.
    {"err_zypper_not_found", "The Zypper utility is not installed in your system."},
    {"err_zypper_version_unsupported",
     "An unsupported version of Zypper detected (at least 0.11.6 is required).\n"
     "Installation will not continue"},
    {"err_addrepo_zypper", "Unable to add repository to zypper"},
    {"err_pkginst_zypper", "The Zypper utility failed to install the required packages."},
    {"err_pkginst_zypper_exec", "Failed to run the Zypper utility."},
    // Container agent.
    {"err_hxag_emptydta", "Incorrect response from HXAgent."},
    {"err_hxag_error", "HXAgent failed to process a request."},
    {"err_hxag_emptysys", "Incorrect response from HXAgent."},
    {"err_hxag_sendrq", "Failed to submit a request to HXAgent: %s."},
    {"err_hxag_recvans", "Failed to receive a response from HXAgent: %s."},
    {"err_hxag_parseans", "Incorrect response from HXAgent."},
    {"err_hxag_badans", "Incorrect response from HXAgent."},
    {"err_hxag_unknans", "Incorrect response from HXAgent."},
    // Other operations.
    {"err_msi_info_brief",
     "Unable to retrieve the information about the packages installed in the system:\n"
     "Failed to retrieve list of installed products."},
    {"err_no_comps_selected", "You did not specify the components to be installed."},
    {"err_no_diskspace", "There is not enough free disk space in the %s directory. You need to free up %s megabytes."},
    {"err_mispkg",
     "The package %s could not be found in any of the package repositories, therefore, it cannot be installed."},
    {"err_srclist_restore", "Unable to restore the file %s from a backup:"},
    {"err_srclist_backup", "Failed to back up the file %s:"},
    {"err_unkn_pkgsys", "Internal error in main, line 144: unknown package system."},
    {"err_rel_notsuit",
     "Unable to install the release version you specified.\n"
     "A newer product version is already installed on your system."},
    {"err_no_space",
     "Downloading files from the server requires more free disk space than you have in the %s directory.\n"
     "You need to free up some disk space."},
    {"err_no_package", "The package %s you selected was not found."},
    {"err_relid_relready", "During installation, you cannot use the --select-release-id option twice."},
    {"err_bad_prodverfile", "Error in product description file %s."},
    {"err_rmfile1", "Unable to delete the file %s because %s is a directory."},
    {"err_rmdir", "Unable to delete the directory %s: %s"},
    {"err_rename", "Unable to rename the file %s to %s: %s"},
    {"err_opendir", "Failed to open the directory %s: %s."},
    {"err_std_fn_not_match_re", "Incorrect package file name %s."},
    {"err_component_not_resolved", "An internal error occurred in Quarn Installer, Component, line 47."},
    {"param_password_policy_not_valid", "The specified password is not valid."},
    {"param_password_policy_too_short",
     "The specified password does not meet the password policy requirements because it is too short."},
    {"param_password_policy_too_long",
     "The specified password does not meet the password policy requirements because it is too long."},
    {"param_password_policy_too_simple",
     "The specified password does not meet the password policy requirements because it is not complex enough."},
};

}  // namespace

// The texts go into the caller's object through the non-const reference, and nothing is returned,
// so a caller gets no status from here. A new message needs only a new row in the table, with no
// change to this function. The table has internal linkage, which leaves this function as the way
// for other source files to reach these texts.
void fillCatalogErrors(Messages::messages_rep& rep) {
    // The array is passed by name with no count, and the table has no end marker, so its length
    // can only come from the array type. Passing a plain pointer to the first row instead would
    // lose that length.
    assignMessages(rep, rows);
}
