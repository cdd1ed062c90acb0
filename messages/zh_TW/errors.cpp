// Traditional Chinese texts of the errors message set, over the English ones: every key of the
// set, in the order of the upper-cased keys.
#include "messages/fillers.h"

namespace {

// Upper-casing matters for the order because an underscore sorts after capital letters but before
// small ones: err_badmatch stands before err_bad_component, since M precedes the underscore, while
// a plain sort of the lower-case keys would swap them. Place a new row by its upper-cased key.
// Keys stay untranslated, being the part shared between languages. Each %s takes its value by
// position, numbers included, as in err_exec_timeout, which needs the command first and the
// seconds second. A translation must therefore keep the number and order of its placeholders, even
// where Chinese word order would suggest another. Adjacent literals within a row join into one
// text, so a line break appears only where \n is written.
const MessageText rows[] = {
    {"err_addrepo_zypper", "無法將存放庫新增到 zypper"},
    {"err_aptget_update_exec", "更新 apt 快取失敗。"},
    {"err_backup_mkconf", "無法建立檔案 /etc/make.conf 的備份副本。"},
    {"err_badmatch", "呼叫 getMatch 函式失敗：此函式不支援子表示式。子表示式需要使用 matchSub 函式。"},
    {"err_bad_component", "您沒有在組件描述中指定組件名稱。"},
    {"err_bad_deps", "由於套裝程式依賴項問題，無法安裝所選組件。"},
    {"err_bad_keypackages", "編制產品組件“%s”的關鍵套裝程式列表失敗。"},
    {"err_bad_match_arg", "Installer 內部錯誤：指定了 NULL 參數而不是文字字串（Regexp:match()，第 31 行）。"},
    {"err_bad_pkgtag", "Quarn 安裝程式的設定檔中有錯誤。"},
    {"err_bad_ports_url",
     "您指定的埠存檔 URL 不正確或不完整。\n"
     "URL 必須類似於 \"ftp://ftp.example.com/pub/FreeBSD/ports/ports.tar.gz\"。"},
    {"err_bad_prodverfile", "產品描述檔案 %s 中有錯誤。"},
    {"err_bad_regexp", "無法編譯規則運算式“%s”：%s"},
    {"err_bad_semnum", "嘗試鎖定檔案時出錯。錯誤位於 Lock，第 .. 行"},
    {"err_bad_src_nargs", "您必須指定三個或五個參數。"},
    {"err_bad_subexpr", "呼叫函式 getNumSubexpr 失敗：此函式只接受包含子表示式的規則運算式。"},
    {"err_bad_subexpr2", "呼叫函式 matchSub 失敗：此函式只接受包含子表示式的規則運算式。"},
    {"err_bad_submatch", "呼叫 getMatch 函式失敗：此函式只接受支援子匹配的規則運算式。"},
    {"err_basepkg_noread", "內部錯誤：Package 類不支援 readInfo() 方法"},
    {"err_binf3_build", "檔案 %s 中根元素的名稱不正確"},
    {"err_binf3_compkey", "組件 %s 的關鍵套裝程式列表為空。"},
    {"err_binf3_comps", "未在檔案 %s 中找到產品組件的列表"},
    {"err_binf3_nocomps2", "產品組件列表為空。"},
    {"err_bool_val",
     "您指定的值“%s”對參數“%s”無效。\n"
     "此參數只能使用“yes”或“no”值。"},
    {"err_build_incomp", "您嘗試安裝的內部版本不適合您的作業系統。"},
    {"err_build_notfound",
     "您所指定的產品內部版本不可用。\n"
     "請使用 --mirror-os 選項指定其他內部版本。"},
    {"err_cache_descend", "套裝程式描述格式錯誤。"},
    {"err_cache_multitag", "套裝程式描述中有重複的條目。"},
    {"err_cache_pkgvers", "套裝程式描述中缺少版本號。"},
    {"err_cache_semicolon", "套裝程式描述中的條目格式錯誤：第二個字元不是冒號。"},
    {"err_cache_shortline",
     "套裝程式描述格式錯誤：\n"
     "其中一行太短，不能作為描述。"},
    {"err_cache_unexpend", "檔案不完整"},
    {"err_chk_exclusive", "檢查 Quarn 安裝程式是否已在執行失敗。"},
    {"err_cmd_override",
     "您指定的選項組合錯誤。\n"
     "選項 %s 和 %s 不能一起使用。\n"
     "有關詳細資訊，請參閱安裝程式的幫助頁面（使用 --help 選項執行 Quarn 安裝程式）。"},
    {"err_component_not_resolved", "Quarn 安裝程式中發生內部錯誤，Component，第 47 行。"},
    {"err_comprem_required",
     "無法移除該組件 %s：\n"
     "這是所需組件。"},
    {"err_comp_instalr", "組件 %s 已安裝。"},
    {"err_comp_notavail", "組件 %s 不可用。"},
    {"err_comp_required",
     "無法排除組件 %s：\n"
     "這是必需的組件。"},
    {"err_comp_uninstall_not_supported", "無法移除組件 %s。"},
    {"err_config_parse",
     "檔案 %s 中有語法錯誤：\n"
     "%s"},
    {"err_copy1", "無法複製檔案 %s，因為沒有此檔案。"},
    {"err_copy2", "無法複製檔案 %s，因為存在的是目錄 %s，而不是檔案。"},
    {"err_copy3", "無法將檔案 %s 複製到 %s，因為同名檔案已存在。"},
    {"err_csv_no_quote",
     "逗號分隔列表的格式錯誤。\n"
     "指定包含空格的值時，\n"
     "請將每個值用雙引號括起來。"},
    {"err_curl_init", "初始化“curl”程式庫失敗。"},
    {"err_curl_setup", "設定用於下載套裝程式的“curl”程式庫失敗。"},
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom 不允許在非互動模式下使用。要執行自定義安裝，請使用 --install-component 選項。"},
    {"err_cvsuping", "無法使用 cvsup 實用程式更新系統埠："},
    {"err_cvsup_create", "建立 cvsup 設定檔 %s 失敗（範本 %s）："},
    {"err_date_get", "檢索當前系統日期和時間失敗。"},
    {"err_debconf_exec", "無法執行 debconf 來將預設安裝選項傳遞給套裝程式。"},
    {"err_debinstall", "嘗試安裝套裝程式時出錯。"},
    {"err_deb_info_apt_cache", "從 apt 存放庫檢索 %s 套裝程式的資訊失敗。"},
    {"err_deb_info_brief",
     "無法檢索系統中所安裝套裝程式的詳細資訊：\n"
     "從 dpkg-query 實用程式讀取輸出失敗。"},
    {"err_deb_initobj", "內部錯誤：系統配置程式型別不相容。"},
    {"err_deb_inst_exec", "執行套裝程式安裝命令失敗。"},
    {"err_deb_options", "無法將預設安裝選項傳遞給套裝程式。"},
    {"err_define_osarch", "檢測系統架構型別失敗："},
    {"err_define_osversion", "從檔案 %s 檢索您的作業系統版本失敗"},
    {"err_define_os_unameversion", "檢測您的作業系統版本失敗。"},
    {"err_deps_badpkg", "從系統中移除套裝程式 %s 之前，無法繼續安裝。"},
    {"err_deps_install_build",
     "無法解析“%s”依賴項，\n"
     " 它是“%s”套裝程式所需要的。"},
    {"err_deps_nochance", "由於套裝程式依賴項問題，無法安裝所選組件。"},
    {"err_deps_resolve_build", "無法安裝“%s”套裝程式。"},
    {"err_downgrade",
     "您的系統上安裝了較新版本的 %s 套裝程式。\n"
     "安裝將不會繼續。\n"
     " \n"
     "您似乎從作業系統供應商的站點安裝了最新的套裝程式。\n"
     "要成功安裝產品套裝程式，您需要讓 Quarn 安裝程式指向供應商的套裝程式存放庫。\n"
     "為此，請在伺服器的 /root/ 目錄中建立名為 .mordivalrc 的文字檔案，\n"
     "並在該檔案中新增以下行：\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "其中應將 <type> 替換為 \"repomd\" 值，將 <priority> 替換為 1 到 999 之間的數字\n"
     "（999 為最高優先順序），將 <url> 替換為供應商更新源的 URL。\n"
     "只有當供應商的站點需要驗證時，才需要 <username> 和 <password> 值。\n"
     "儲存檔案並退出文字編輯器。\n"
     "然後再次執行 Quarn 安裝程式。"},
    {"err_download_mkdir", "無法建立目錄 %s。"},
    {"err_dpkg_arch_register", "無法新增 %s 架構。請手動執行命令 `/usr/bin/dpkg --add-architecture %s`，然後重新開始安裝或升級。"},
    {"err_empty_comp", "%s 組件中沒有套裝程式。"},
    {"err_empty_output", "未從 %s 實用程式收到資料。"},
    {"err_empty_portbal", "檔案 %s 為空。"},
    {"err_empty_version", "未指定版本。錯誤位於 Version，第 91 行。"},
    {"err_examine_launch_failed", "啟動檢查指令碼 '%s' 失敗。"},
    {"err_examine_stopped",
     "\n"
     " 解決所有發現的問題然後再運行 Quarn 安裝程式。"},
    {"err_exec_cmd_not_found", "執行外部命令 %s 失敗：找不到命令"},
    {"err_exec_dpkg_arch_register", "無法執行命令 `/usr/bin/dpkg --add-architecture %s`"},
    {"err_exec_execfail", "執行外部命令失敗：exec() 操作失敗。"},
    {"err_exec_forkfail", "執行外部命令失敗：fork 操作失敗。"},
    {"err_exec_pipefail", "無法建立用於程序間內部通訊的管道。"},
    {"err_exec_pipenoblock", "從所執行的程序讀取輸出失敗：無法將管道設定為非阻塞模式。"},
    {"err_exec_pipenoread", "無法從所執行的程序讀取輸出："},
    {"err_exec_shpkg", "執行套裝程式安裝命令失敗。"},
    {"err_exec_signal", "由於收到來自系統的未處理訊號，所執行的程序已終止。"},
    {"err_exec_systemfail", "執行外部命令失敗：system() 操作失敗。"},
    {"err_exec_timeout", "命令 %s 未在 %s 秒內結束，已被停止。"},
    {"err_ext_catalog_collect_packages", "收集擴充功能目錄套裝程式失敗：%s."},
    {"err_ext_catalog_feed_dwnld",
     "從 URL %s 下載擴充功能目錄摘要失敗：\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "解析擴充功能目錄摘要失敗： %s."},
    {"err_ext_catalog_feed_parse_item", "解析擴充功能目錄摘要項失敗： %s."},
    {"err_ext_failed",
     "安裝已結束，但某些擴充功能失敗：\n"
     "%s"},
    {"err_ext_install_failed", "無法安裝擴充功能 %s（退出狀態 %s）：%s"},
    {"err_ext_removed_before_failure", "以下擴充功能已被移除，並將保持移除狀態：%s。"},
    {"err_ext_remove_failed", "無法移除擴充功能 %s（退出狀態 %s）：%s"},
    {"err_fileread1", "開啟檔案 %s 失敗：%s。"},
    {"err_fileread2", "讀取檔案 %s 失敗：%s。"},
    {"err_filewrite1", "開啟檔案 %s 進行寫入失敗：%s。"},
    {"err_filewrite2", "寫入檔案 %s 失敗：%s。"},
    {"err_file_create", "無法建立檔案 %s"},
    {"err_get_port_version",
     "無法從目錄 %s 檢索埠版本。\n"
     "未找到該目錄。"},
    {"err_holdpkgs_list", "Installer 的設定檔中為 HOLD_PACKAGES 參數指定的值不正確。"},
    {"err_hold_replace", "無法替換套裝程式 %s，因為您已告知系統不要這樣做。"},
    {"err_hxag_badans", "來自 HXAgent 的錯誤回應。"},
    {"err_hxag_emptydta", "來自 HXAgent 的錯誤回應。"},
    {"err_hxag_emptysys", "來自 HXAgent 的錯誤回應。"},
    {"err_hxag_error", "HXAgent 處理請求失敗。"},
    {"err_hxag_parseans", "來自 HXAgent 的錯誤回應。"},
    {"err_hxag_recvans", "從 HXAgent 接收回應失敗：%s。"},
    {"err_hxag_sendrq", "向 HXAgent 提交請求失敗：%s。"},
    {"err_hxag_unknans", "來自 HXAgent 的錯誤回應。"},
    {"err_incompatible_products", "產品 '%s' 和 '%s' 不能安裝在同一臺伺服器上。"},
    {"err_inf3_bcfg", "未在檔案 %s 中（位於 %s）找到內部版本屬性“config”"},
    {"err_inf3_noid", "未在檔案 %s 中找到根元素的“id”屬性"},
    {"err_inf3_nonprod",
     "檔案 %s 中有語法錯誤：\n"
     "根元素的名稱不正確。"},
    {"err_inf3_norel", "檔案 %s 中沒有產品發行版本的列表"},
    {"err_inf3_osarch", "未在文件 %s（位於 %s）中找到“os_arch”內部版本屬性"},
    {"err_inf3_osname", "未在檔案 %s 中（位於 %s）找到內部版本屬性“os_name”"},
    {"err_inf3_osver", "未在檔案 %s 中（位於 %s）找到內部版本屬性“os_version”"},
    {"err_inf3_parse",
     "檔案 %s 中有語法錯誤：\n"
     "%s"},
    {"err_inf3_relid", "未在檔案 %s 中（位於 %s）找到發行版本屬性“id”"},
    {"err_inf3_relname", "未在檔案 %s 中（位於 %s）找到發行版本屬性“name”"},
    {"err_inf3_relver", "未在檔案 %s 中（位於 %s）找到發行版本屬性“version”"},
    {"err_inf3_root", "未在檔案 %s 中找到 XML 根元素"},
    {"err_inf3_upgalw", "未在檔案 %s 中（位於 %s）找到發行版本屬性“upgrade_allowed_from”"},
    {"err_inf3_vndr", "未在檔案 %s 中（位於 %s）找到內部版本屬性“os_vendor”"},
    {"err_inf_fname", "內部版本屬性“config”為空。"},
    {"err_installation_stopped", "安裝將不會繼續"},
    {"err_installation_stopped_apt_error", "apg-get 失敗，訊息如下："},
    {"err_inst_msh", "由於依賴項迴圈，無法安裝基於 shell 的套裝程式。"},
    {"err_inst_rpms_cmd", "安裝套裝程式期間出錯。"},
    {"err_inst_rpms_cmd_exec", "執行套裝程式安裝命令失敗。"},
    {"err_inst_shpkg", "安裝 %s 套裝程式期間出錯。"},
    {"err_kernel_depsproblem", "無法安裝核心套裝程式。"},
    {"err_kern_inst",
     "安裝此產品版本需要您允許 Installer 實用程式安裝核心套裝程式。\n"
     "為此，您需要使用 --allow-kernel-install 選項執行 Installer 實用程式，重新開始安裝。"},
    {"err_lock_failed", "無法鎖定檔案 %s：%s"},
    {"err_lock_file", "因系統錯誤導致檔案 %s 鎖定失敗：%s"},
    {"err_lock_get", "因系統錯誤導致檔案 &lt;file name&gt; 鎖定失敗。"},
    {"err_lock_locked", "Quarn 安裝程式已正在運行。"},
    {"err_lock_shutdown", "無法解鎖檔案 %s"},
    {"err_lock_test", "無法檢查檔案 %s 是否已鎖定：%s"},
    {"err_make_idx", "生成埠索引檔案失敗。"},
    {"err_malfrm_src", "您指定的附加源不正確。"},
    {"err_md5_pre", "計算檔案 %s 的 MD5 校驗和失敗。"},
    {"err_mirror_distfiles", "下載 distfiles 索引失敗。"},
    {"err_mirror_order",
     "您指定選項的順序錯誤。\n"
     "首先應使用 --select-release-id 選項指定發行版本，然後使用 --mirror-os 選項指定要下載的內部版本。"},
    {"err_mirr_src", "您需要指定要鏡像的遠端伺服器。"},
    {"err_misfile", "未找到檔案 %s。"},
    {"err_misheaders", "Quarn 安裝程式的設定檔 %s 和 %s 包含不匹配的套裝程式列表。"},
    {"err_mispkg", "在任何套裝程式存放庫中都找不到套裝程式 %s，因此無法安裝。"},
    {"err_missing_attr", "未找到屬性 %s。"},
    {"err_mk5check", "%s 檔案的 MD5 校驗和與設定檔中指定的值不匹配。"},
    {"err_mkconf_tmpl_inst", "無法將範本 make.conf 安裝到 %s"},
    {"err_mkconf_tune", "無法修改檔案 /etc/make.conf。"},
    {"err_mkdir", "建立目錄 %s 失敗：%s"},
    {"err_msi_info_brief",
     "無法檢索系統中所安裝套裝程式的資訊：\n"
     "檢索已安裝產品的列表失敗。"},
    {"err_non_digit", "無效的數字格式。"},
    {"err_noquote_closed", "未找到右引號。"},
    {"err_not_domain", "請以 www.example.com 格式指定域名"},
    {"err_not_email", "請以 user@example.com 格式指定電子郵件地址"},
    {"err_not_float_number", "您指定的值不是數字。只能使用數字和小數點。"},
    {"err_not_hostname", "請指定域名（如 example.com）或 IP 地址"},
    {"err_not_root", "應以 root 許可權執行 Quarn 安裝程式。"},
    {"err_not_url", "請以 protocol://path 格式指定 URL"},
    {"err_no_apt", "在系統中未找到“apt”實用程式。"},
    {"err_no_cm", "SourceSysStd 中發生內部錯誤，第 36 行：缺少 ComponentManager 物件。"},
    {"err_no_command", "您沒有指定命令選項。對於命令選項列表，請執行 Quarn 安裝程式和使用 --help 選項。"},
    {"err_no_comps_selected", "您沒有指定要安裝的組件。"},
    {"err_no_debpartver", "DebVersion 中發生內部錯誤，第 &lt;line number&gt; 行"},
    {"err_no_diskspace", "%s 中沒有足夠的空閒磁碟空間，您需要釋放 %s MB。"},
    {"err_no_installed_product", "系統中沒有安裝任何產品。安裝將不會繼續。"},
    {"err_no_inst_types", "不能為已安裝的產品選擇安裝型別。"},
    {"err_no_package", "未找到您所選的套裝程式 %s。"},
    {"err_no_pkg_local_src", "FreeBSD 下不支援從本機媒體安裝。"},
    {"err_no_portbal", "找不到檔案 %s。"},
    {"err_no_product_id", "下載站點上沒有 ID 為 '%s' 的產品。"},
    {"err_no_prod_rel_id_advice",
     "使用 --show-releases 選項執行 Quarn 安裝程式，可獲取可安裝的產品及其最新發行版本的列表。使用 --show-all-releases 選項可獲取下載站點上所有產品及其發行版本的列表。"},
    {"err_no_release_id", "下載站點上沒有 ID 為 '%s' 的發行版本（產品 '%s'）。"},
    {"err_no_space",
     "從伺服器下載檔案所需的可用磁碟空間多於 %s 目錄中的可用空間。\n"
     "您需要釋放一些磁碟空間。"},
    {"err_no_space2", "無法下載檔案，可能是可用磁碟空間不足。\n"},
    {"err_opendir", "開啟目錄 %s 失敗：%s。"},
    {"err_open_missingdir", "未找到目錄 %s。"},
    {"err_open_port_makefile", "無法開啟 %s"},
    {"err_opsys_define", "此版本的 Quarn 安裝程式不支援您的作業系統。"},
    {"err_options_write", "寫入選項檔案 %s 時出錯"},
    {"err_param_invalid", "無法應用設定 '%s' 因為值 ('%s') 不正確"},
    {"err_passwds_missmatch", "指定的密碼不匹配"},
    {"err_pim_install", "無法將檔案 quarn.install.mk 複製到目標目錄 %s。"},
    {"err_pkginst_up2date", "up2date 實用程式安裝所需套裝程式失敗。"},
    {"err_pkginst_up2date_exec", "執行 up2date 實用程式失敗。"},
    {"err_pkginst_yum", "Yum 實用程式安裝所需套裝程式失敗。"},
    {"err_pkginst_yum_exec", "執行 Yum 實用程式失敗。"},
    {"err_pkginst_zypper", "Zypper 實用程式安裝所需套裝程式失敗。"},
    {"err_pkginst_zypper_exec", "執行 Zypper 實用程式失敗。"},
    {"err_pkgopen", "無法安裝套裝程式 %s，因為開啟套裝程式檔案失敗。"},
    {"err_pkgread", "讀取 %s 套裝程式檔案失敗。"},
    {"err_pkgread_rpmts", "無法安裝套裝程式 %s，因為讀取套裝程式頭失敗。"},
    {"err_pkgtools_wrt",
     "建立 pkgtools 設定檔失敗：\n"
     "無法寫入檔案 %s。"},
    {"err_pkg_dwnld",
     "下載套裝程式 %s 失敗：\n"
     "%s"},
    {"err_pkg_info_brief",
     "無法檢索系統中所安裝套裝程式的詳細資訊：\n"
     "執行 pkg_info 實用程式失敗。"},
    {"err_pkg_instadd", "無法安裝套裝程式 %s，因為將套裝程式新增到 RPM 事務失敗。"},
    {"err_pkg_readinfo", "無法讀取埠 %s 的描述：資料輸出意外結束。"},
    {"err_pkg_tools_mlt",
     "建立 pkgtools 設定檔失敗：\n"
     "範本 %s 包含多個替換項。"},
    {"err_pktools_nosubst",
     "建立 pkgtools 設定檔失敗：\n"
     "範本 %s 不包含替換項。"},
    {"err_pktools_tmpl",
     "建立 pkgtools 設定檔失敗：\n"
     "無法開啟範本 %s。"},
    {"err_portopt_get", "檢索埠 %s 的預設埠選項值失敗"},
    {"err_ports_file", "在檔案 %s 中未找到埠存檔列表"},
    {"err_ports_makefile", "在解壓的埠存檔中找不到檔案 %s/Makefile。"},
    {"err_ports_no_template", "找不到設定檔範本 %s。"},
    {"err_port_bad_option", "意外的選項值：%s"},
    {"err_port_idx", "將產品埠描述追加到埠索引失敗："},
    {"err_port_inst", "從埠 %s 安裝套裝程式期間出錯。"},
    {"err_port_inst_exec", "執行從埠 %s 安裝套裝程式的命令失敗。"},
    {"err_port_makefile", "在埠 %s 中未找到 Makefile。"},
    {"err_port_mk_options", "無法寫入埠 %s 的選項檔案："},
    {"err_port_mk_options_file", "無法建立選項檔案 %s"},
    {"err_post_actions_failed", "執行安裝 POST 操作期間出錯（有關詳細資訊，請參閱記錄檔）。"},
    {"err_prep_actions_failed", "執行安裝 PREP 操作期間出錯（有關詳細資訊，請參閱記錄檔）。安裝已回滾。"},
    {"err_prep_group", "由於存在套裝程式依賴項問題，無法安裝所請求的套裝程式。"},
    {"err_prodpkg_read", "讀取產品套裝程式的資訊失敗。"},
    {"err_prodports_install", "安裝產品埠失敗："},
    {"err_prod_keypkg", "未在檔案 %s 中找到產品關鍵套裝程式的列表"},
    {"err_pupgr_no_port", "查詢 portupgrade 實用程式的埠失敗。"},
    {"err_pupgr_port_old",
     "在您的系統中找到的埠集已過時。\n"
     "它提供的 portupgrade 實用程式版本為 %s；但安裝產品需要 %s 或更高版本。"},
    {"err_radiogroup_multiselect", "組件 %s 和 %s 屬於同一個單選組，不能同時選擇。"},
    {"err_rcfile_open", "無法讀取 Installer 的設定檔 %s。"},
    {"err_rc_eqsign",
     "'%s'。\n"
     "缺少等號 (=)。\n"
     "所有行的格式都應為“parameter_name=parameter_value”。"},
    {"err_rc_line",
     "'%s'\n"
     "所有行的格式應為“parameter_name=parameter_value”。"},
    {"err_rc_param", "參數名必須以字母開始。"},
    {"err_rc_syntax", "Quarn 安裝程式的設定檔中有語法錯誤："},
    {"err_rc_value",
     "'%s' - 缺少參數值。\n"
     "所有行的格式都應為“parameter_name=parameter_value”。"},
    {"err_regexp_nomem", "使用規則運算式搜尋期間，系統記憶體不足。"},
    {"err_regexp_nomem2", "執行使用規則運算式的搜尋時，系統記憶體不足。"},
    {"err_relid_relready", "安裝期間，不能兩次使用 --select-release-id 選項。"},
    {"err_rel_nocurrent",
     "下載站點上不再提供 ID 為 '%s' 的產品的當前已安裝版本。\n"
     "請升級到下一個可用的產品版本以接收軟體更新。"},
    {"err_rel_notfound",
     "您指定的發行版本在伺服器上不存在。\n"
     "要檢視哪些發行版本可用，請使用 --show-releases 選項執行 Quarn 安裝程式實用程式。"},
    {"err_rel_notsuit",
     "無法安裝您指定的發行版本。\n"
     "您的系統上已安裝較新的產品版本。"},
    {"err_rel_notsupp", "您所選的發行版本不適用於您的作業系統。"},
    {"err_rename", "無法重命名檔%s為%s: %s"},
    {"err_repodata_badcond", "repodata 存放庫“%s”中有錯誤：依賴項描述中有未知條件“%s”。"},
    {"err_repodata_badnumber", "檔案 %s 中的數字格式無效，%s。"},
    {"err_repodata_depname",
     "repodata 存放庫“%s”中有錯誤。\n"
     "缺少依賴項名稱。"},
    {"err_repodata_sync", "repodata 設定檔 %s 和 %s 包含不匹配的套裝程式列表。"},
    {"err_repodata_sync2", "repodata 設定檔 %s 和 %s 包含不匹配的套裝程式列表。"},
    {"err_retry_arg", "選項 --download-retry-count 的參數不正確：應為正整數"},
    {"err_rmdir", "無法刪除目錄 %s：%s"},
    {"err_rmfile1", "無法刪除檔案 %s，因為 %s 是目錄。"},
    {"err_rmfile2", "無法刪除檔案 %s：%s"},
    {"err_rmhold", "無法移除套裝程式 %s，因為您已告知系統不要這樣做。"},
    {"err_rpmdb_open", "開啟 RPM 資料庫失敗。"},
    {"err_rpmtrans_check",
     "安裝套裝程式失敗：\n"
     "Quarn 安裝程式無法解析套裝程式依賴項。"},
    {"err_rpmtrans_err", "安裝套裝程式期間出錯。"},
    {"err_rpmtrans_failed", "安裝套裝程式期間出錯。"},
    {"err_rpmtrans_fork",
     "無法執行 RPM 事務。\n"
     "執行 fork 操作失敗：%s"},
    {"err_rpmtrans_noblock",
     "無法執行 RPM 事務。\n"
     "將管道切換到非阻塞模式失敗：\n"
     "%s"},
    {"err_rpmtrans_pipe",
     "無法執行 RPM 事務。\n"
     "建立管道失敗：%s"},
    {"err_rpmtrans_read",
     "執行 RPM 事務期間出錯：\n"
     "從管道讀取失敗。"},
    {"err_rpmtrans_sig",
     "執行 RPM 事務期間出錯：\n"
     "從系統收到未處理的訊號。"},
    {"err_rpm_info_brief",
     "無法檢索系統中所安裝套裝程式的詳細資訊：\n"
     "從 rpm 實用程式讀取輸出失敗。"},
    {"err_rpm_info_full", "無法檢索系統中所安裝套裝程式的詳細資訊："},
    {"err_rpm_info_full_read",
     "無法檢索系統中所安裝套裝程式的詳細資訊：\n"
     "開啟 rpm 實用程式的輸出失敗。"},
    {"err_rpm_info_full_read_done",
     "無法檢索系統中所安裝套裝程式的詳細資訊：\n"
     "從 rpm 實用程式讀取輸出失敗。"},
    {"err_rpm_read_config", "初始化 RPM 程式庫失敗。"},
    {"err_selfupg_avail_ver_too_low", "已下載的版本 %s 不適合安裝您所選的產品。"},
    {"err_self_upgrade_failed", "無法獲取 Quarn 安裝程式的最新版本："},
    {"err_self_upgrade_no_md5sum", "無法下載新的 Quarn 安裝程式二進位檔案的 MD5 校驗和。"},
    {"err_show_pkglist", "無法顯示套裝程式列表。"},
    {"err_spsepval",
     "行“%s”中有語法錯誤：\n"
     "應使用空格分隔各個值。"},
    {"err_srclist_backup", "備份檔案 %s 失敗："},
    {"err_srclist_restore", "無法從備份還原檔案 %s："},
    {"err_srcs_empty", "無法檢索套裝程式，因為您沒有指定從何處下載套裝程式。"},
    {"err_src_args", "附加源的指定不正確：'%s'"},
    {"err_src_priority",
     "您使用 --add-source 選項指定的附加源不正確：\n"
     "需要指定 1 到 999 之間的優先順序。"},
    {"err_src_xmlblist", "不能同時使用選項 --enable-xml-output 和 --show-os-list。"},
    {"err_ssl_strong_recomended",
     "警告：我們建議您透過安全連線連線到基於 Web 的安裝嚮導，\n"
     "以防止您的管理員密碼被第三方截獲。為此，請執行命令\n"
     "installer_file_name --web-interface --ssl-cert /root/my_server_cert.pem，\n"
     "其中 /root/my_server_cert.pem 是用於保護到 Quarn 的連線的\n"
     "SSL 證書檔案的路徑。\n"
     "它應該是從證書頒發機構購買的有效 SSL 證書，\n"
     "或者是自簽名的 SSL 證書。\n"
     "如果您瞭解安全風險並且不想使用安全連線，\n"
     "請執行命令 installer_file_name --web-interface --without-ssl.\n"},
    {"err_std_fn_not_match_re", "套裝程式檔名 %s 不正確。"},
    {"err_stopped_by_user", "在一個使用者的請求下安裝已經停止。"},
    {"err_sysarch", "檢測系統架構型別失敗。"},
    {"err_syscache_open", "開啟檔案 %s 失敗。"},
    {"err_syscache_read", "從檔案 %s 讀取套裝程式描述失敗。"},
    {"err_sysconf_init", "內部錯誤：呼叫函式的順序不正確。"},
    {"err_sysports_install", "安裝系統埠集失敗："},
    {"err_sysrelease", "檢測系統發行版號失敗。"},
    {"err_sysrelease2", "檢測系統發行版號失敗。"},
    {"err_timezone_not_configured",
     "系統中沒有/etc/localtime檔案。\n"
     "使用root身份執行tzsetup設定時區"},
    {"err_tmp_portsdir", "建立臨時目錄失敗。"},
    {"err_unable_to_satisfy_version",
     "在伺服器上未找到所需的版本 '%s'。\n"
     "這可能是由於下載站點的配置錯誤造成的。"},
    {"err_undef_wmode", "main 中發生內部錯誤，第 348 行：未知的操作模式。"},
    {"err_ungzip_repodata_filelist", "無法解壓檔案 %s："},
    {"err_ungzip_repodata_primary", "無法解壓檔案 %s："},
    {"err_unkn_arg",
     "命令列解析錯誤: 選項後不能再有參數。\n"
     "最後一個選項後出現下列參數:\n"},
    {"err_unkn_comp_status", "為產品組件分配了未知程式碼。"},
    {"err_unkn_option", "您指定了未知選項。"},
    {"err_unkn_pkgsys", "main 中發生內部錯誤，第 144 行：未知的套裝程式系統。"},
    {"err_unkn_pkgtype", "Installer 中發生內部錯誤，第 251 行：未知的套裝程式型別。"},
    {"err_unlock_failed", "無法解鎖檔案 %s：%s"},
    {"err_unpack_noports", "埠存檔檔案 %s 不包含“ports”目錄。"},
    {"err_unpack_ports", "解壓埠存檔檔案 %s 失敗："},
    {"err_up2date_configure_failed", "配置 up2date 實用程式失敗。"},
    {"err_user_lost", "您剛已按下Ctrl + D結束會話。"},
    {"err_util_exec", "執行 %s 實用程式期間出錯。"},
    {"err_vendor_define", "無法確定作業系統的型別。"},
    {"err_yum_not_found", "您的系統中未安裝 Yum 實用程式。"},
    {"err_yum_no_repos", "沒有已啟用的 Yum 存放庫。無法安裝。"},
    {"err_yum_version_unsupported",
     "檢測到不受支援的 Yum 版本（至少需要 3.2.22）。\n"
     "安裝將不會繼續。\n"
     "請在系統上安裝最新的更新，然後重試。"},
    {"err_zypper_not_found", "您的系統中未安裝 Zypper 實用程式。"},
    {"err_zypper_version_unsupported",
     "檢測到不受支援的 Zypper 版本（至少需要 0.11.6）。\n"
     "安裝將不會繼續"},
    {"param_password_contains_invalid_characters", "指定的密碼包含不受支援的符號。"},
    {"param_password_policy_not_valid", "指定的密碼無效。"},
    {"param_password_policy_too_long", "指定的密碼太長，不符合密碼策略要求。"},
    {"param_password_policy_too_short", "指定的密碼太短，不符合密碼策略要求。"},
    {"param_password_policy_too_simple", "指定的密碼不夠複雜，不符合密碼策略要求。"},
    {"param_password_too_long", "指定的密碼太長。密碼不應超過 %s 個字元。"},
    {"param_password_too_short", "指定的密碼太短。密碼最少應有%s個字元。"},
    {"param_password_validation_failed", "由於未知原因，無法驗證指定的密碼。"},
    {"param_path_contains_invalid_characters", "指定的路徑包含不受支援的字元。只支援拉丁字母字元。"},
    {"param_path_not_directory", "指定的路徑不是目錄。"},
    {"param_path_not_exists", "指定的路徑不存在。"},
    {"param_path_not_full", "指定的路徑不完整。請指定完整路徑。"},
    {"param_path_not_valid", "指定的路徑無效。"},
};

}  // namespace

// Works by handing the file's whole table to the shared helper, so adding or rewording a message
// means editing a row and not this function. The catalog arrives by non-const reference and
// belongs to the caller; nothing is returned, and the result is whatever the helper has put into
// it. The table sits in an unnamed namespace, which keeps its short name private to this source
// file and lets another filler use the same name for its own table without a clash at link time.
void fillCatalogErrors_zh_TW(Messages::messages_rep& rep) {
    // The array is passed by its own name, with no count beside it, and the table has no closing
    // empty row to mark its end. The length is thus known only from the array's type: passing a
    // plain pointer to the first row would lose it. A new row needs no other change here, because
    // the compiler sizes the array from its initializer. The table is constant and has static
    // storage duration, as do the literals in it, so the rows stay in place after this call
    // returns.
    assignMessages(rep, rows);
}
