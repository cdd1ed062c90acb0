// Traditional Chinese texts of the general message set, over the English ones: every key of the
// set, in the order of the upper-cased keys.
#include "messages/fillers.h"

namespace {

// Underscore sorts after the capital letters, which fixes the place of a new row: CHECKING_DEPS
// comes before CHECK_SYSTEM_PACKAGES, though plain lower-case order would swap them. Format marks
// such as %s and %.2f carry no position numbers, so they must keep the type and order of the
// values they receive: err_pkg_downgrade takes the package, the wanted version, then the installed
// one. Adjacent literals join with nothing between them, so line breaks need their own \n. Some
// rows are fragments, as packages_page_body1 and packages_page_body2 are, with a count belonging
// between them; leading and trailing spaces and newlines therefore matter. error_rep_none is
// deliberately present with an empty text.
const MessageText rows[] = {
    {"added_comps_by_deps", "以下組件將被安裝，因為您所選的組件需要它們："},
    {"ask_customer_feedback",
     "您願意透過傳送有關安裝、升級和其他問題的資訊\n"
     "來幫助 Brax 改進產品嗎？"},
    {"cancel_uninstallation", "使用者已取消移除。"},
    {"checking_comps_status", "正在檢測已安裝的產品組件。"},
    {"checking_deps", "正在檢查套裝程式依賴項是否已解析。"},
    {"check_system_packages", "正在檢查已安裝的套裝程式... "},
    {"components_allready_installed",
     "您已安裝最新版本的 Quarn 和所有選定組件。\n"
     " 安裝將不會繼續。"},
    {"components_atleast_one", "要繼續，您必須至少選擇一個組件。"},
    {"components_deny_implicit_remove", "要移除此組件，您需要先移除不能被隱式移除的組件："},
    {"components_install_also", "安裝或升級以下組件："},
    {"components_install_remove_them", "是否要這樣做？"},
    {"components_page_body1", "顯示產品的組件："},
    {"components_page_body2", "請選擇要安裝的 %s 組件："},
    {"components_page_body3", "選擇要安裝的組件："},
    {"components_page_bottom_bottom_group", "鍵入編號或所需操作的字母 [L]: "},
    {"components_page_bottom_bottom_main", "鍵入編號或所需操作的字母 [N]: "},
    {"components_page_bottom_head_group",
     "A) 全選； D) 取消全選；\n"
     "(L) 返回主組件清單， (Q) 取消安裝；\n"},
    {"components_page_bottom_head_main",
     "N) 下一頁； P) 上一頁； Q) 取消安裝；\n"
     "A) 全選； D) 取消全選；\n"},
    {"components_page_bottom_toggle_components", "要選擇或取消選擇某個組件，請輸入其編號；\n"},
    {"components_page_bottom_toggle_groups", "輸入編號可切換組件狀態或檢視組；\n"},
    {"components_page_hdr", "主要組件列表"},
    {"components_page_hdr1", "主要組件列表："},
    {"components_page_num_selected", "%s/%s組件已選"},
    {"components_remove_also", "移除以下組件："},
    {"components_toggle_also", "要切換此組件的狀態，您還需要"},
    {"components_unmark_also", "取消選擇以下組件："},
    {"confirm_reinstallation_of_old_patch", "我要重新安裝舊補丁（清除此複選框將跳過補丁的重新安裝）"},
    {"confirm_uninstallation", "您確定要移除 %s 嗎？"},
    {"confirm_uninstallation_title", "移除 %s"},
    {"deploying_prodports", "正在部署產品埠..."},
    {"deploying_sysports", "正在部署 FreeBSD 埠存檔..."},
    {"deps_long_report",
     "還遇到了其他問題。有關詳細資訊，\n"
     "請參閱記錄檔：%s。\n"},
    {"deps_report_head", "以下原因可能導致安裝失敗："},
    {"diskspace_page_bottom",
     "N) 下一頁； P) 上一頁； Q) 取消安裝\n"
     "選擇操作 [N]: "},
    {"diskspace_page_dir_required", "%s：%.2f Mb。\n"},
    {"diskspace_page_hdr", "正在確定可用磁碟空間量"},
    {"diskspace_page_need_free", "您需要釋放 %.2f Mb。\n"},
    {"diskspace_page_required_in_dirs", "各目錄所需的磁碟空間如下：\n"},
    {"diskspace_page_total_required", "總容量：%.2f Mb，可用 %.2f Mb。\n"},
    {"downloading_ports_index", "正在嘗試下載埠索引..."},
    {"download_completed", "完成。"},
    {"download_done", "完成。"},
    {"download_ext_catalog_feed", "正在下載擴充功能目錄摘要..."},
    {"download_file", "正在下載檔案"},
    {"dpkg_register_new_arch", "正在註冊 %s 架構支援"},
    {"error_rep_again", "請稍後再次嘗試安裝套裝程式。"},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "您可以透過以下方式聯絡技術支援：\n"
     "\n"},
    {"error_supp_contacts_email",
     "- 傳送電子郵件至\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- 透過線上表單提交請求：\n"
     "    %s\n"},
    {"error_supp_contacts_phone",
     "- 撥打電話 \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "請解決此問題，然後再次嘗試安裝套裝程式。\n"
     "如果您無法自行解決此問題，請聯絡產品技術支援以獲得幫助。"},
    {"error_supp_need", "請聯絡產品技術支援。"},
    {"error_supp_none", "請解決此問題，然後再次嘗試安裝套裝程式。"},
    {"error_sys_broken", "注意！您的軟體可能無法執行。"},
    {"error_sys_stable", "並非所有套裝程式都已安裝。"},
    {"error_sys_unsure",
     "警告！並非所有套裝程式都已安裝。\n"
     "請檢查您的系統服務是否可以執行。"},
    {"err_apt_reference",
     "警告：Quarn 安裝程式的設定檔包含對 APT 套裝程式存放庫的錯誤引用。\n"
     "因此，將不會鏡像此存放庫。"},
    {"err_chk_md5", "計算檔案校驗和失敗："},
    {"err_comp_version", "錯誤：無法檢測已安裝組件的版本："},
    {"err_dep_from_pkg_unresolved",
     "%s：找不到適合\n"
     "\"%s\" 依賴項的解決方案。\n"},
    {"err_downl_ports_index", "警告：下載埠索引失敗。"},
    {"err_get_free_space", "警告！無法確定可用磁碟空間量："},
    {"err_hxagent_connect", "警告：連線到 HXAgent 失敗。"},
    {"err_hxagent_connect_rsn", "警告！連線到 HXAgent 失敗："},
    {"err_hxagent_resp", "警告：從 HXAgent 收到格式錯誤的回應。"},
    {"err_no_librpm", "錯誤: 無法安裝不帶librpm的RPM套裝程式。"},
    {"err_no_packages", "您沒有指定必須安裝哪些套裝程式。"},
    {"err_no_pagers", "警告：找不到 'less' 或 'more' 實用程式。"},
    {"err_pkg_clash", "無法同時安裝套裝程式“%s”和“%s”"},
    {"err_pkg_depconfl", "因為“%s”與“%s”衝突。"},
    {"err_pkg_downgrade",
     "無法將'%s'降級到版本%s:\n"
     "當前安裝的版本是%s。"},
    {"err_pkg_fileconfl", "因為與檔案 \"%s\" 衝突"},
    {"err_port_mtime", "檢索埠建立時間失敗，來源："},
    {"err_rc_param", "警告！Quarn 安裝程式的 rc 設定檔中有未知參數："},
    {"err_read_node_ezlist", "警告：無法從節點讀取範本列表。"},
    {"err_read_port_options", "警告：讀取以下埠的預設選項失敗："},
    {"err_read_prodsinfo", "從以下檔案讀取產品資訊失敗："},
    {"err_rm_tmpdir", "警告！刪除臨時目錄失敗："},
    {"err_send_mail", "警告：透過電子郵件傳送安裝報告失敗。"},
    {"err_set_port_options", "警告：設定以下埠的選項失敗："},
    {"err_set_proxyvar", "警告：設定 http_proxy 環境變數失敗。"},
    {"err_stat_file", "獲取檔案 %s 的資訊失敗：%s"},
    {"err_update_binindex", "警告：無法更新二進位索引。"},
    {"err_update_pkg_dbase", "警告：更新套裝程式資料庫失敗。"},
    {"err_update_ports_binindex", "警告：無法更新二進位索引。"},
    {"examine_perform", "正在啟動組件檢查程式......"},
    {"examine_postsetup", "更新後檢查組件"},
    {"examine_presetup", "更新前檢查組件"},
    {"examine_skip_yesno",
     "在未解決所發現問題的情況下繼續安裝或升級\n"
     " 可能會損壞您的資料。\n"},
    {"examine_unpassed", "組件驗證發現至少一個重要問題："},
    {"ezlist_to_install", "將在Container上安裝下列範本:"},
    {"ezlist_to_upgrade", "Container 中的以下範本將被升級："},
    {"freebsd_configurator_remove_packages", "正在從系統中刪除不需要的套裝程式。"},
    {"gen_ports_index", "正在建立埠索引檔案。此操作最多可能需要一小時。"},
    {"goto_webinterface_url",
     "\n"
     "Web 介面現已啟動。\n"
     "  請在瀏覽器中造訪 %s。\n"
     "\n"},
    {"hello_page_body1",
     "此嚮導將引導您完成安裝或升級過程。在安裝或升級\n"
     "Brax 產品之前，請務必備份您的資料。"},
    {"hello_page_body2",
     "要開始安裝或升級，請按 N，然後按 Enter。\n"
     "要退出 installer，請按 Q，然後按 Enter。"},
    {"hello_page_body3",
     "------ 重要事項 ------\n"
     "\n"
     "* 在安裝或升級 Brax 產品之前，請務必備份您的資料。\n"
     "\n"
     "* 新安裝產品只應在全新的伺服器上進行。\n"
     "  新安裝時，只應安裝帶有網路選項的作業系統。\n"
     "  如果產品安裝到的伺服器上除了為該產品安裝預定的\n"
     "  全新安裝的作業系統之外還有其他任何內容，\n"
     "  Zorvandel 對由此造成的損失概不負責。\n"
     "\n"
     "使用此嚮導即表示您同意\n"
     "https://www.example.com/legal/terms-of-use/ 所述的條款和條件\n"
     "以及 Quarn 終端使用者許可協議的條款。"},
    {"hello_page_bottom",
     "N) 下一頁；Q) 取消安裝\n"
     "選擇操作[N]: "},
    {"hello_page_hdr", "歡迎進入 Quarn 安裝和升級嚮導！"},
    {"hostname_check_failed",
     "您的主機名必須解析為伺服器的正確 IP 地址，除非您使用網路地址轉換（NAT）。\n"
     "\n"
     "請退出 Quarn 安裝程式，修復主機名解析問題，然後再次嘗試安裝。\n"
     "您可以跳過主機名檢查並繼續安裝，但在這種情況下，安裝程式無法保證安裝成功。\n"
     "是否繼續？"},
    {"hxagent_new_packages", "以下新套裝程式將被安裝到 Container 中："},
    {"hxagent_ready", "已成功連線到 HXAgent。"},
    {"hxagent_succeed", "HXAgent 已成功安裝套裝程式。"},
    {"hxagent_using", "已檢測到 Halvenzia containers。正嘗試連接到 HXAgent..."},
    {"ignored_hostname_chk",
     "警告：主機名檢查失敗。\n"
     "%s\n"
     "您的主機名必須解析為伺服器的正確 IP 地址，\n"
     "使用網路地址轉換（NAT）的情況除外。\n"
     "Installer 將跳過主機名檢查繼續安裝，\n"
     "但產品有可能無法正確安裝。\n"},
    {"indexing_prod_ports", "正在將產品埠說明新增到埠索引..."},
    {"installing_pkglist", "正在安裝以下套裝程式："},
    {"installing_using_ez", "正在使用 EZ 範本安裝所選組件。"},
    {"installling_pkgs", "正在安裝套裝程式"},
    {"install_again",
     "通知：Quarn 安裝程式安裝套裝程式期間發行了新的產品內部版本。\n"
     "您想要安裝它嗎？"},
    {"install_cvsup", "正在安裝 cvsup 實用程式..."},
    {"install_error", "安裝期間遇到了一些錯誤。"},
    {"install_install_package", "正在安裝套裝程式"},
    {"install_install_port", "正在安裝埠"},
    {"install_ok", "已成功應用更改。"},
    {"install_portupgrade", "正在安裝 portupgrade 實用程式..."},
    {"install_remove", "正在移除套裝程式"},
    {"install_start", "正在將更改應用到系統"},
    {"install_upgrade_port", "正在升級埠"},
    {"insttypes_page_body", "產品的安裝型別："},
    {"insttypes_page_bottom",
     "N) 以所選型別繼續安裝； P) 轉到上一頁； Q) 取消安裝；\n"
     "L) 檢視或更改標記為要安裝的組件；\n"
     "要選擇安裝型別或選擇其他產品，請鍵入相應的編號；\n"
     "選擇操作 [N]: "},
    {"insttypes_page_hdr", "選擇安裝型別"},
    {"insttypes_page_hdr1", "選擇%s安裝型別"},
    {"kernel_in_install_list", "需要安裝新核心。\n"},
    {"kernel_update_question",
     "是否要安裝新的系統核心？\n"
     "安裝新核心後，您需要重新啟動系統。"},
    {"major_updates_skipped",
     "尚未安裝可用的更新因為這些是主要更新，批次安裝模式\n"
     "不允許安裝此類更新，因應用了選項\n"
     "--disable-major-updates。\n"},
    {"message_enter_url", "輸入 URL："},
    {"message_press_enter", "（按下 Enter 繼續）"},
    {"mirroring_mode_is_deprecated",
     "今後的 Quarn 安裝程式版本可能會移除鏡像功能。\n"
     "請造訪 https://kb.example.com/article/1001 瞭解如何\n"
     "使用 rsync 實用程式設定鏡像。"},
    {"Mordival", "Quarn 安裝程式"},
    {"need_also_message", "您所選的組件需要安裝以下組件中的套裝程式：\n"},
    {"need_also_remove_message", "您所選的組件需要移除以下組件中的套裝程式："},
    {"new_build_avail", "警告：伺服器上有新的產品內部版本可用。"},
    {"not_canceled_yet", "無法停止背景程序。任務正在進行中。"},
    {"no_base_ez", "警告：在節點上未找到基本組件的 EZ 範本。"},
    {"no_ports_index", "在系統中未找到埠索引。"},
    {"options_page_body1", " 個選定要安裝的組件需要您指定某些設定。\n"},
    {"options_page_body2", "需要為 %s 個組件指定參數。\n"},
    {"options_page_body3", "現在您需要定義系統將詢問的每個參數。\n"},
    {"options_page_body4", "已定義所有組件的參數。\n"},
    {"options_page_body5",
     "\n"
     "組件 '%s'：已定義所有必需參數。\n"
     "R) 重新定義剛才輸入的值； N) 繼續\n"
     "選擇操作 [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) 組件: %s\n"
     "\n"},
    {"options_page_body7", "輸入編號以選擇專案 [%s]: "},
    {"options_page_bottom",
     "N) 開始為所有組件指定參數，\n"
     "L) 返回主要組件列表， Q) 取消安裝\n"
     "選擇操作 [N]: "},
    {"options_page_bottom2",
     "N) 開始為所有組件指定參數；\n"
     "U) 只指定未定義的參數；\n"
     "L) 返回主要組件列表； Q) 取消安裝\n"
     "選擇操作 [N]: "},
    {"options_page_bottom3",
     "R) 重新定義所有組件的參數；\n"
     "N) 跳過參數設定；\n"
     "L) 返回主要組件列表； Q) 取消安裝\n"
     "選擇操作 [N]: "},
    {"options_page_hdr", "組件參數設定"},
    {"options_select_all_IPs", "使用所有 IP 地址"},
    {"os_win2003_not_supported",
     "Quarn 不再支援 Windows Server 2003，考慮到我們的生命週期策略（https://support.example.com/article/1002），建議您使用更高版本的作業系統。"},
    {"packages_install_kernel", "警告：需要安裝新的系統核心。"},
    {"packages_no_reqpackages", "安裝所選組件無需其他套裝程式。"},
    {"packages_page_body1", "共有"},
    {"packages_page_body2",
     "個產品正常執行所需的套裝程式\n"
     "在您的系統中未找到。\n"},
    {"packages_page_body3", "有"},
    {"packages_page_body4",
     "個套裝程式需要升級\n"
     "才能安裝產品。\n"},
    {"packages_page_body5", "有"},
    {"packages_page_body6", "個已安裝的套裝程式將被移除。\n"},
    {"packages_page_body7", "Quarn 安裝程式將下載的系統套裝程式總大小："},
    {"packages_page_body8", "當前的系統套裝程式來源："},
    {"packages_page_body9", "套裝程式將儲存在："},
    {"packages_page_bottom",
     "N) 安裝套裝程式；\n"
     "S) 顯示套裝程式列表； L) 返回主要組件列表；\n"
     "Q) 取消安裝； \n"
     "選擇操作 [N]: "},
    {"packages_page_hdr", "準備系統以安裝產品"},
    {"packages_reqpackages", "安裝產品所需的標準套裝程式列表\n"},
    {"pkg_select_depend", "    “%s”，來自“%s”"},
    {"pkg_select_reason", "由於以下依賴項，選擇了套裝程式 \"%s\"："},
    {"ports_cvsup_file_exist", "是否覆蓋現有的“/usr/local/etc/supfile”？"},
    {"ports_default_sites", "使用預設站點"},
    {"ports_donot_update", "不更新埠"},
    {"ports_dont_touch",
     "我們建議您使用此產品版本附帶的埠快照，原因如下：\n"
     "此快照有預編譯的系統二進位套裝程式，\n"
     "可縮短產品安裝時間；\n"
     "產品已在此快照上經過測試，我們不保證產品\n"
     "在其他埠快照上能夠正常執行。\n"
     "\n"
     "是否仍要使用您已安裝的埠？"},
    {"ports_do_csvup", "是否要更新您的埠集？"},
    {"ports_enter_cvs_host", "輸入埠存放庫伺服器的主機名或 IP 地址"},
    {"ports_enter_fileurl", "輸入埠存檔的檔名或 URL"},
    {"ports_enter_urls_sep_by_spaces", "指定以空格分隔的 URL"},
    {"ports_page_body1", "FreeBSD 埠集 tarball 的 URL 或本機路徑："},
    {"ports_page_body15", "將 FreeBSD 埠集解壓到以下目錄："},
    {"ports_page_body2", "用以下位置（URL 或本機路徑）覆蓋分發檔案的預設位置："},
    {"ports_page_body3", "埠更新："},
    {"ports_page_bottom1", "N) 下一頁； P) 返回； Q) 取消安裝\n"},
    {"ports_page_bottom2", "S) 更改埠集的來源；\n"},
    {"ports_page_bottom3",
     "M) 設定主站點；\n"
     "U) 埠更新設定；\n"
     "\n"
     "選擇操作 [N]: "},
    {"ports_page_hdr", "選擇系統更新源"},
    {"ports_update_by", "更新埠的方式："},
    {"prep_ports", "正在為產品安裝準備埠："},
    {"press_enter_to_exit", "按 ENTER 鍵退出 ......"},
    {"process_apt_get_update", "正在同步 Debian APT 套裝程式索引檔案..."},
    {"process_clean_space", "正在刪除臨時檔案..."},
    {"process_collecting_error_details", "正在將錯誤詳細資訊收集到記錄檔..."},
    {"process_configure_zypper_sources", "正在配置 zypper 源..."},
    {"process_done", "完成"},
    {"process_failed", "失敗"},
    {"process_install_patches", "正在安裝補丁..."},
    {"process_patches_installed", "補丁已成功安裝。"},
    {"process_restore_zypper_sources", "正在恢復 zypper 源..."},
    {"process_update_yum", "正在嘗試更新 Yum 實用程式..."},
    {"progress_stage_download", "正在下載套裝程式"},
    {"progress_stage_init", "Quarn 安裝程式已啟動"},
    {"progress_stage_prep", "正在準備系統"},
    {"progress_stage_resolv", "正在解析套裝程式"},
    {"proxy_auth", " 作為使用者進行代理驗證 "},
    {"proxy_enter_host", "輸入代理主機名（空字串表示不使用代理）"},
    {"proxy_enter_password", "輸入密碼"},
    {"proxy_enter_port", "輸入代理埠號"},
    {"proxy_enter_username", "輸入使用者名稱（空字串表示不需要驗證）"},
    {"proxy_no_auth", " 不使用代理驗證。"},
    {"proxy_no_proxy", " 不使用代理。"},
    {"proxy_page_body",
     "如果您在防火牆後面並使用 HTTP 代理，應在下面指定代理伺服器。\n"
     "如果您的代理需要驗證，請選擇 \"使用驗證\"\n"
     "並指定使用者名稱和密碼"},
    {"proxy_page_bottom",
     "N) 下一頁； P) 返回； Q) 取消安裝；\n"
     "S) 選擇代理伺服器； A) 使用驗證；\n"
     "選擇所需操作 [N]："},
    {"proxy_page_hdr", "HTTP 代理設定"},
    {"proxy_proxy_host", " 使用代理伺服器（主機:埠）"},
    {"question_continue", "是否繼續？"},
    {"reading_node_ezlist", "正在讀取節點上可用的 EZ 範本列表..."},
    {"reading_vps_ezlist", "正在讀取 Container 中已安裝的範本列表。"},
    {"read_dir_pkginfo", "正在從 %s 目錄讀取套裝程式資訊..."},
    {"read_dir_pkglist", "正在從目錄讀取套裝程式列表："},
    {"read_system_packages", "正在檢索已安裝套裝程式的資訊... "},
    {"releases_no_avail",
     "由於不支援您的作業系統 \"%s\"，安裝將不會繼續。\n"
     "\n"
     "有關受支援作業系統的完整列表，請參閱\n"
     "https://www.example.com/products/system-requirements/\n"},
    {"releases_no_selected", "您沒有選擇任何版本。"},
    {"releases_page_body", "以下產品版本可用："},
    {"releases_page_bottom",
     "N) 轉到下一頁； P) 轉到上一頁； Q) 取消安裝\n"
     "要選擇某個版本，請鍵入相應的編號；\n"
     "選擇操作 [N]: "},
    {"releases_page_hdr", "選擇所需的產品及其版本"},
    {"releases_reporter_list_empty", "沒有合適的產品版本"},
    {"releases_reporter_no_updates", "沒有更新。已安裝組件的版本都是最新的"},
    {"releases_upgrade_request1", "您已安裝此版"},
    {"releases_upgrade_request2", "產品。您想要升級此產品嗎？"},
    {"removed_comps_by_deps", "以下組件將被移除，因為它們與您選擇安裝的組件衝突，或者需要您選擇移除的組件："},
    {"retype_password", "重新鍵入密碼: "},
    {"searching_need_pkgs", "正在確定需要安裝的套裝程式。"},
    {"select_item_number", "要選擇某個專案，請鍵入相應的編號"},
    {"source_enter_path", "指定 .inf3 檔案的絕對路徑"},
    {"source_enter_target", "指定儲存下載的產品套裝程式的目錄路徑"},
    {"source_enter_url", "指定 .inf 檔案所在目錄的 URL"},
    {"source_from_local", "本機媒體"},
    {"source_from_network", "其他網路站點"},
    {"source_from_quarn", "Brax 伺服器"},
    {"source_page_body",
     "您可以使用以下任一來源安裝產品：\n"
     " * 本機媒體\n"
     " * 官方 Brax 伺服器\n"
     " * 其他網路站點\n"},
    {"source_page_bottom",
     "N) 下一頁； P) 返回； Q) 取消安裝\n"
     "S) 更改來源； T) 更改目標目錄；\n"
     "選擇操作並按下 ENTER [N]："},
    {"source_page_hdr", "選擇產品軟體源"},
    {"source_product_source", "安裝產品的來源："},
    {"source_select_source", "指定產品分發套裝程式的位置：(1) 本機媒體，(2) 官方 Quarn 更新伺服器，(3) 其他伺服器："},
    {"source_system_source", "安裝所需系統套裝程式的來源："},
    {"source_target_dir", "下載的檔案儲存在: "},
    {"status_busy", "另一個 Quarn 安裝程式例項已在執行。"},
    {"status_daemon_launched", "Quarn 安裝程式守護程序已啟動。"},
    {"status_daemon_launch_error", "無法啟動 Web 伺服器。請在 Quarn 安裝程式記錄檔中檢視原因。"},
    {"status_locked_by_another", "更新操作已被另一個更新程序鎖定。"},
    {"status_not_locked", "Quarn 安裝程式未在執行。"},
    {"std_tmpl_detected", "警告：由於在 Container 內發現了標準範本，無法使用 EZ 範本安裝產品。"},
    {"strong_yesno_bottom", "請鍵入 Yes（是）或 No（否）：\n"},
    {"system_native_pkg_managers_disabled", "正在安裝的產品不支援使用本機套裝程式管理器（如 yum 和 zypper）。\n"},
    {"updating_pkg_dbase", "正在使用 pkgdb 實用程式更新套裝程式資料庫..."},
    {"updating_ports", "正在使用 cvsup 實用程式更新埠..."},
    {"updating_ports_binindex", "正在更新埠二進位索引。"},
    {"upgrade_from_not_supported_versions", "您只可以升級 %s 到 %s 或更早版本。如果您想要升級到最新版本，請參閱以下文章：%s"},
    {"usage10",
     "用法: zorvandel_installer [OPTIONS]\n"
     "\n"
     " 產品和作業系統更新源：\n"
     "  --source <URL or absolute path>\n"
     "                         URL（http://mirror.example.com/）或硬碟上包含頂層\n"
     "                         .inf3 檔案（products.inf3 或 versions.inf3）的目錄的\n"
     "                         絕對路徑。\n"
     "  示例:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         不使用隨 Quarn 和其他產品提供的作業系統更新\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         指定其他套裝程式源。\n"
     "                         可以指定以下任一源型別：repodata、directory。\n"
     "                         此選項已過時。使用風險自負。\n"
     "  示例:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         顯示 --add-source 可用的源型別\n"
     "\n"
     "    --show-additional-sources\n"
     "                         顯示您配置的其他源\n"
     "\n"
     " 代理伺服器選項：\n"
     "    --proxy-host <host>  使用代理伺服器或防火牆時，用此選項指定代理伺服器的\n"
     "                         域名或 IP 地址。\n"
     "\n"
     "    --proxy-port <port>  連線代理伺服器的預設埠為 3128。\n"
     "                         如果您的代理伺服器使用其他埠號，請用此選項指定。\n"
     "\n"
     "    --proxy-user <user>  設定在代理伺服器上驗證所用的使用者名稱\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         設定在代理伺服器上驗證所用的密碼\n"
     "\n"
     " 選擇產品版本：\n"
     "    --select-product-id <product id>\n"
     "                         透過指定 ID 選擇產品。要檢視所有受支援產品 ID 的\n"
     "                         列表，請使用 --show-all-releases 選項。\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         用此選項指定您要安裝或要檢視其屬性的產品版本。\n"
     "\n"
     "    --select-release-latest\n"
     "                         選擇適用於您作業系統的最新產品版本\n"
     "\n"
     "    --select-release-current\n"
     "                         選擇與伺服器上已安裝版本相同的產品版本\n"
     "\n"
     "    --tier               將可用產品版本限制為屬於所選發行層級的最新版本。\n"
     "                         可以用逗號分隔指定多個級別。\n"
     "                         例如：--tier stable,release,testing\n"
     "\n"
     "    --all-versions       不按所屬發行層級篩選可用產品版本。\n"
     "                         從 Quarn Installer 3.11 起，每個產品版本都與一個或\n"
     "                         多個發行層級相關聯。預設只顯示 \"stable\" 級別的\n"
     "                         最新版本和當前已安裝的產品版本。\n"
     "                         使用此選項可以不按新的發行層級方案使用 Installer。\n"
     "\n"
     " 選擇組件的選項：\n"
     "    --installation-type <type name>\n"
     "                         安裝預定義的組件集。\n"
     "                         此選項只能用於安裝產品。\n"
     "                  如果伺服器上已安裝某個產品版本，則此選項不可用。\n"
     "\n"
     "    --install-component <component id>\n"
     "                         安裝具有指定識別符號的產品組件\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         移除具有指定識別符號的產品組件\n"
     "\n"
     "    --install-everything\n"
     "                         安裝所選產品版本的所有組件\n"
     "\n"
     "    --remove-everything\n"
     "                         移除所選產品版本的所有組件\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         升級所選產品版本的所有已安裝組件\n"
     "\n"
     " 選擇產品、發行版本和組件的選項與順序有關。\n"
     " 必須按以下順序使用：\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component or --install-everything or --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         在批次模式下阻止安裝主要更新。\n"
     "                         啟用此選項時只能安裝補丁。\n"
     "                         此選項預設關閉。\n"
     "\n"
     " 安裝程式選項：\n"
     "    --allow-kernel-install\n"
     "                         允許升級核心。預設情況下，Quarn 安裝程式不升級核心。\n"
     "                         請注意，Quarn 安裝程式會向系統安裝新核心，\n"
     "                         同時保留舊核心，以便您隨時恢復到舊核心。\n"},
    {"usage20",
     "    --install-system-only        只安裝產品安裝所需的系統套裝程式，不安裝產品套裝程式。\n"
     "                                 （可用此選項為安裝產品準備機器。）\n"},
    {"usage30",
     "    --no-space-check     即使磁碟空間不足也安裝套裝程式。\n"
     "\n"
     "    --skip-components-check\n"
     "                         不執行任何環境狀態驗證指令碼，包括檢查升級後可能\n"
     "                         出現的問題的產品升級前檢查。此選項用於無人值守的\n"
     "                         Quarn 安裝程式模式，不建議在其他模式下使用。\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         更改產品組件的設定。\n"
     "                         要檢視所有可用設定的列表，請使用 --show-options 選項。\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         指定某些下載操作的重試次數。\n"
     "\n"
     " 使用以下選項選擇和安裝套裝程式以及設定鏡像：\n"
     "    --show-releases      指定此選項可檢索適用於執行 Quarn 安裝程式的作業系統的\n"
     "                         可用產品版本列表。您將得到發行版本識別符號和發行版本\n"
     "                         說明的列表。您需要使用的是發行版本識別符號。\n"
     "\n"
     "    --show-all-releases  此選項顯示官方產品更新伺服器上提供的所有產品版本。\n"
     "                         第一列是產品 ID，第二列是產品版本 ID，\n"
     "                         第三列是產品名稱。\n"
     "\n"
     "    --show-os-list       用此選項檢視您所選的產品版本可以在哪些作業系統上執行。\n"
     "\n"
     "    --show-installation-types\n"
     "                         顯示所選產品的預定義組件集的名稱。\n"
     "\n"
     "    --show-components    用此選項獲取所選產品版本可用組件的資訊。\n"
     "                         將顯示組件的說明和名稱。選擇要安裝的其他組件時，\n"
     "                         需要指定的就是組件名稱。\n"
     "\n"
     "    --show-options       此選項只能與 --show-components 選項一起使用。\n"
     "                         如果您要檢視可用的安裝設定，請使用此選項。\n"
     "\n"
     "    --show-packages      顯示安裝所選組件所需的其他套裝程式。\n"
     "\n"
     "    --mirror-os <id>     此選項啟用 Quarn 安裝程式的鏡像功能。如果要為不同的\n"
     "                         作業系統鏡像產品版本，應為每個作業系統指定此選項。\n"
     "\n"
     "    --reinstall-patch    為所有選定產品強制重新安裝補丁。\n"
     "\n"
     " 與其他軟體互動的選項：\n"
     "    --enable-xml-output  指定此選項可使 Quarn 安裝程式的所有輸出均為 XML 格式。\n"
     "                         請注意，此選項使 Quarn 安裝程式不透過退出碼報告錯誤。\n"
     "                         退出碼始終為零，所有錯誤都在 XML 輸出中報告。\n"
     "\n"
     "    --query-status       用此選項檢視 Quarn 安裝程式是否處於活動狀態。\n"
     "                         將返回退出碼（0 - Quarn 安裝程式空閒，\n"
     "                         1 - Quarn 安裝程式正在執行且忙碌）或 XML 格式的輸出。\n"
     "\n"
     "    --check-updates      指定此選項可在更新伺服器上檢查適用於您產品版本的更新。\n"
     "                         將顯示您可以更新或升級到的發行版本列表。\n"
     "  示例:\n"
     "    --select-product-id tilsem --check-updates\n"
     " （您需要先選擇產品，然後指定要對其執行的操作。）\n"
     "\n"
     "    --no-daemon          在前臺執行安裝過程\n"
     "\n"
     "    --web-interface      在 Web 瀏覽器中開啟基於 Web 的安裝嚮導。\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         指定用於保護連線的 SSL 證書檔案的路徑。\n"
     "\n"
     "    --without-ssl        指定與基於 Web 的安裝嚮導的連線不受保護。\n"
     "\n"
     " 覆蓋作業系統檢測結果：\n"
     "    --override-os-name <arg>\n"
     "                         覆蓋檢測到的作業系統名稱\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         覆蓋檢測到的作業系統供應商\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         覆蓋檢測到的作業系統版本\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         覆蓋檢測到的作業系統架構\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         覆蓋檢測到的環境\n"
     "                         （可能的值為 'dedicated'、'hx'、'vserver'）\n"
     "\n"
     " Interactive user interface options:\n"
     "    --no-clear           在嚮導頁面之間切換時不清屏\n"
     "\n"
     " 反饋控制選項：\n"
     "    --enable-feedback    開始自動向 Brax 提交有關 Quarn 安裝、升級和其他問題的報告。\n"
     "                         此選項適用於今後對 Quarn 的所有操作。\n"
     "    --disable-feedback   停止自動向 Brax 提交有關 Quarn 安裝、升級和其他問題的報告。\n"
     "                         此選項適用於今後對 Quarn 的所有操作。\n"
     "\n"
     " 常規選項：\n"
     "    --target <dir>       必須儲存下載檔案的目錄。\n"
     "\n"
     "    --notify-email <email>\n"
     "                         用此選項讓 Quarn 安裝程式透過電子郵件向您傳送狀態報告。\n"
     "                         成功完成的報告包含已安裝或升級的套裝程式列表和詳細記錄。\n"
     "\n"
     "    --truncate-log       Quarn 安裝程式啟動時清空記錄檔\n"
     "\n"
     "    --separate-log       Quarn 安裝程式每次啟動時使用新的記錄檔\n"
     "\n"
     "    --debug              在記錄檔中啟用詳細輸出\n"
     "\n"
     "    --version            顯示 Quarn 安裝程式的版本\n"
     "\n"
     "    --usage,\n"
     "    --help               顯示此幫助頁面\n"
     "\n"},
    {"usage40",
     " FreeBSD 專用選項：\n"
     "    --use-existing-ports\n"
     "                         FreeBSD 專用選項\n"
     "                         （可用此選項為\n"
     "                         安裝產品準備機器。）\n"
     "\n"
     "    --cvsup-host <hostname>\n"
     "                         用於檢索 FreeBSD 埠更新的\n"
     "                         CVS 伺服器的主機名\n"
     "\n"},
    {"user_canceled", "被使用者中斷"},
    {"warning_old_patch_is_not_reinstalled",
     "警告：您安裝的補丁比所選安裝源中提供的補丁新。更新產品組件時重新安裝或不安裝可用補丁可能會破壞產品安裝。為確保更新後產品可以正常執行，您應指定包含最新補丁的安裝源（例如官方源）。建議取消安裝並切換到包含最新更新的安裝源。"},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "您可以使用 '--reinstall-patch' 來強制重新安裝舊補丁。"},
    {"warn_apt_cdrom_in_source", "警告：在 APT 源列表中檢測到 CD/DVD 源。APT 嘗試從 CD/DVD 安裝內容時，這可能導致 Quarn 安裝程式掛起。"},
    {"warn_deprecated_option", "警告：命令列或設定檔選項 '%s' 已棄用。"},
    {"webinterface_exit_by_timeout", " 由於長時間無活動，Quarn 安裝程式已關閉。"},
    {"wizard_cancel", "取消安裝"},
    {"wizard_current_settings", "當前設定："},
    {"wizard_invalid_input",
     "要選擇或取消選擇某個專案，請鍵入相應的編號。\n"
     "要執行某個操作，請鍵入相應的字母。\n"
     "請鍵入編號或字母: "},
    {"wizard_listed_only", "請輸入列出的字元之一。"},
    {"wizard_next", "下一頁"},
    {"wizard_no_item_num", "列表中沒有此編號的專案。"},
    {"wizard_no_such_file", "沒有此檔案或目錄"},
    {"yesno_bottom",
     "Y) 是；  N) 否\n"
     "輸入 Y 表示“是”，或 N 表示“否”："},
};

}  // namespace

// Stands outside the unnamed namespace so that other source files can link to it, while rows stays
// private to this one and cannot clash with a table of the same name elsewhere. It changes the
// caller's rep in place, through the reference, and returns nothing, so a caller gets no result to
// test. As these texts are laid over the English ones, the English fill belongs before this call.
// The function keeps no state of its own; the table is constant and lives as long as the program.
void fillCatalogGeneral_zh_TW(Messages::messages_rep& rep) {
    // The array itself is handed over, with no count beside it, and the table has no closing
    // marker row. Its length is part of the array's type, so a row can be added or removed above
    // without changing a number here; a plain pointer in place of rows would no longer carry that
    // length.
    assignMessages(rep, rows);
}
