// Simplified Chinese texts of the general message set, over the English ones: every key of the
// set, in the order of the upper-cased keys.
#include "messages/fillers.h"

namespace {

// Some rows are fragments: packages_page_body1 and packages_page_body2 make a sentence only with a
// number between them, so their edges, spaces and trailing \n matter. Menu letters such as N, P
// and Q tell the user what to type and must stay as the program expects them; N is next page in
// the wizard but No in yesno_bottom. In diskspace_page_total_required both marks are %.2f, so
// 350.5 and 1024 print as 350.50 total and 1024.00 available, and swapping them would show wrong
// figures without any type mismatch. Keys compare character by character: ports_page_body15
// precedes ports_page_body2, and Mordival sorts among the m keys.
const MessageText rows[] = {
    {"added_comps_by_deps", "以下组件将被安装，因为您所选的组件需要它们："},
    {"ask_customer_feedback",
     "您愿意通过发送有关安装、升级和其他问题的信息\n"
     "来帮助 Brax 改进产品吗？"},
    {"cancel_uninstallation", "用户已取消移除。"},
    {"checking_comps_status", "正在检测已安装的产品组件。"},
    {"checking_deps", "正在检查程序包依赖项是否已解析。"},
    {"check_system_packages", "正在检查已安装的程序包...... "},
    {"components_allready_installed",
     "您已安装最新版本的 Quarn 和所有选定组件。\n"
     " 安装将不会继续。"},
    {"components_atleast_one", "要继续，您必须至少选择一个组件。"},
    {"components_deny_implicit_remove", "要移除此组件，您需要先移除不能被隐式移除的组件："},
    {"components_install_also", "安装或升级以下组件："},
    {"components_install_remove_them", "是否要这样做？"},
    {"components_page_body1", "显示产品的组件："},
    {"components_page_body2", "请选择要安装的 %s 组件："},
    {"components_page_body3", "选择要安装的组件："},
    {"components_page_bottom_bottom_group", "键入编号或所需操作的字母 [L]: "},
    {"components_page_bottom_bottom_main", "键入编号或所需操作的字母 [N]: "},
    {"components_page_bottom_head_group",
     "A) 全选， D) 取消全选，\n"
     "(L) 返回主要组件列表， (Q) 取消安装\n"},
    {"components_page_bottom_head_main",
     "N) 下一页； P) 上一页； Q) 取消安装；\n"
     "A) 全选； D) 取消全选；\n"},
    {"components_page_bottom_toggle_components", "要选择或取消选择某个组件，请输入其编号；\n"},
    {"components_page_bottom_toggle_groups", "输入编号可切换组件状态或查看组；\n"},
    {"components_page_hdr", "主要组件列表"},
    {"components_page_hdr1", "主要组件列表："},
    {"components_page_num_selected", "%s/%s组件已选"},
    {"components_remove_also", "移除以下组件："},
    {"components_toggle_also", "要切换此组件的状态，您还需要"},
    {"components_unmark_also", "取消选择以下组件："},
    {"confirm_reinstallation_of_old_patch", "我要重新安装旧补丁（清除此复选框将跳过补丁的重新安装）"},
    {"confirm_uninstallation", "您确定要移除 %s 吗？"},
    {"confirm_uninstallation_title", "移除 %s"},
    {"deploying_prodports", "正在部署产品端口......"},
    {"deploying_sysports", "正在部署 FreeBSD 端口存档......"},
    {"deps_long_report",
     "还遇到了其他问题。有关详细信息，\n"
     "请参阅日志文件：%s。\n"},
    {"deps_report_head", "以下原因可能导致安装失败："},
    {"diskspace_page_bottom",
     "N) 下一页； P) 上一页； Q) 取消安装\n"
     "选择操作 [N]: "},
    {"diskspace_page_dir_required", "%s：%.2f Mb。\n"},
    {"diskspace_page_hdr", "正在确定可用磁盘空间量"},
    {"diskspace_page_need_free", "您需要释放 %.2f Mb。\n"},
    {"diskspace_page_required_in_dirs", "各目录所需的磁盘空间如下：\n"},
    {"diskspace_page_total_required", "总容量：%.2f Mb，可用 %.2f Mb。\n"},
    {"downloading_ports_index", "正在尝试下载端口索引......"},
    {"download_completed", "完成。"},
    {"download_done", "完成。"},
    {"download_ext_catalog_feed", "正在下载扩展目录摘要......"},
    {"download_file", "正在下载文件"},
    {"dpkg_register_new_arch", "正在注册 %s 架构支持"},
    {"error_rep_again", "请稍后再次尝试安装程序包。"},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "您可以通过以下方式联系技术支持：\n"
     "\n"},
    {"error_supp_contacts_email",
     "- 发送电子邮件至\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- 通过在线表单提交请求：\n"
     "    %s\n"},
    {"error_supp_contacts_phone",
     "- 拨打电话 \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "请解决此问题，然后再次尝试安装程序包。\n"
     "如果您无法自行解决此问题，请联系产品技术支持以获得帮助。"},
    {"error_supp_need", "请联系产品技术支持。"},
    {"error_supp_none", "请解决此问题，然后再次尝试安装程序包。"},
    {"error_sys_broken", "注意！您的软件可能无法运行。"},
    {"error_sys_stable", "并非所有程序包都已安装。"},
    {"error_sys_unsure",
     "警告！并非所有程序包都已安装。\n"
     "请检查您的系统服务是否可以运行。"},
    {"err_apt_reference",
     "警告：Quarn 安装程序的配置文件包含对 APT 程序包库的错误引用。\n"
     "因此，将不会镜像此库。"},
    {"err_chk_md5", "计算文件校验和失败："},
    {"err_comp_version", "错误：无法检测已安装组件的版本："},
    {"err_dep_from_pkg_unresolved",
     "%s：找不到适合\n"
     "\"%s\" 依赖项的解决方案。\n"},
    {"err_downl_ports_index", "警告：下载端口索引失败。"},
    {"err_get_free_space", "警告！无法确定可用磁盘空间量："},
    {"err_hxagent_connect", "警告：连接到 HXAgent 失败。"},
    {"err_hxagent_connect_rsn", "警告！连接到 HXAgent 失败："},
    {"err_hxagent_resp", "警告：从 HXAgent 收到格式错误的响应。"},
    {"err_no_librpm", "错误: 无法安装不带librpm的RPM程序包。"},
    {"err_no_packages", "您没有指定必须安装哪些程序包。"},
    {"err_no_pagers", "警告：找不到 'less' 或 'more' 实用程序。"},
    {"err_pkg_clash", "无法同时安装程序包“%s”和“%s”"},
    {"err_pkg_depconfl", "因为“%s”与“%s”冲突。"},
    {"err_pkg_downgrade",
     "无法将'%s'降级到版本%s:\n"
     "当前安装的版本是%s。"},
    {"err_pkg_fileconfl", "因为与文件 \"%s\" 冲突"},
    {"err_port_mtime", "检索端口创建时间失败，来源："},
    {"err_rc_param", "警告！Quarn 安装程序的 rc 配置文件中有未知参数："},
    {"err_read_node_ezlist", "警告：无法从节点读取模板列表。"},
    {"err_read_port_options", "警告：读取以下端口的默认选项失败："},
    {"err_read_prodsinfo", "从以下文件读取产品信息失败："},
    {"err_rm_tmpdir", "警告！删除临时目录失败："},
    {"err_send_mail", "警告：通过电子邮件发送安装报告失败。"},
    {"err_set_port_options", "警告：设置以下端口的选项失败："},
    {"err_set_proxyvar", "警告：设置 http_proxy 环境变量失败。"},
    {"err_stat_file", "获取文件 %s 的信息失败：%s"},
    {"err_update_binindex", "警告：无法更新二进制索引。"},
    {"err_update_pkg_dbase", "警告：更新程序包数据库失败。"},
    {"err_update_ports_binindex", "警告：无法更新二进制索引。"},
    {"examine_perform", "正在启动组件检查程序......"},
    {"examine_postsetup", "更新后检查组件"},
    {"examine_presetup", "更新前检查组件"},
    {"examine_skip_yesno",
     "在未解决所发现问题的情况下继续安装或升级\n"
     " 可能会损坏您的数据。\n"},
    {"examine_unpassed", "组件验证发现至少一个重要问题："},
    {"ezlist_to_install", "以下模板将被安装到 Container 中："},
    {"ezlist_to_upgrade", "Container 中的以下模板将被升级："},
    {"freebsd_configurator_remove_packages", "正在从系统中删除不需要的程序包。"},
    {"gen_ports_index", "正在创建端口索引文件。此操作最多可能需要一小时。"},
    {"goto_webinterface_url",
     "\n"
     "Web 界面现已启动。\n"
     "  请在浏览器中访问 %s。\n"
     "\n"},
    {"hello_page_body1",
     "此向导将引导您完成安装或升级过程。在安装或升级\n"
     "Brax 产品之前，请务必备份您的数据。"},
    {"hello_page_body2",
     "要开始安装或升级，请按 N，然后按 Enter。\n"
     "要退出 installer，请按 Q，然后按 Enter。"},
    {"hello_page_body3",
     "------ 重要事项 ------\n"
     "\n"
     "* 在安装或升级 Brax 产品之前，请务必备份您的数据。\n"
     "\n"
     "* 新安装产品只应在全新的服务器上进行。\n"
     "  新安装时，只应安装带有网络选项的操作系统。\n"
     "  如果产品安装到的服务器上除了为该产品安装预定的\n"
     "  全新安装的操作系统之外还有其他任何内容，\n"
     "  Zorvandel 对由此造成的损失概不负责。\n"
     "\n"
     "使用此向导即表示您同意\n"
     "https://www.example.com/legal/terms-of-use/ 所述的条款和条件\n"
     "以及 Quarn 最终用户许可协议的条款。"},
    {"hello_page_bottom",
     "N) 下一页；  Q) 取消安装\n"
     "选择操作 [N]: "},
    {"hello_page_hdr", "欢迎进入 Quarn 安装和升级向导！"},
    {"hostname_check_failed",
     "您的主机名必须解析为服务器的正确 IP 地址，除非您使用网络地址转换（NAT）。\n"
     "\n"
     "请退出 Quarn 安装程序，修复主机名解析问题，然后再次尝试安装。\n"
     "您可以跳过主机名检查并继续安装，但在这种情况下，安装程序无法保证安装成功。\n"
     "是否继续？"},
    {"hxagent_new_packages", "以下新程序包将被安装到 Container 中："},
    {"hxagent_ready", "已成功连接到 HXAgent。"},
    {"hxagent_succeed", "HXAgent 已成功安装程序包。"},
    {"hxagent_using", "检测到 Halvenzia containers。正在尝试连接到 HXAgent......"},
    {"ignored_hostname_chk",
     "警告：主机名检查失败。\n"
     "%s\n"
     "您的主机名必须解析为服务器的正确 IP 地址，\n"
     "使用网络地址转换（NAT）的情况除外。\n"
     "Installer 将跳过主机名检查继续安装，\n"
     "但产品有可能无法正确安装。\n"},
    {"indexing_prod_ports", "正在将产品端口说明添加到端口索引......"},
    {"installing_pkglist", "正在安装以下程序包："},
    {"installing_using_ez", "正在使用 EZ 模板安装所选组件。"},
    {"installling_pkgs", "正在安装程序包"},
    {"install_again",
     "通知：Quarn 安装程序安装程序包期间发布了新的产品内部版本。\n"
     "您想要安装它吗？"},
    {"install_cvsup", "正在安装 cvsup 实用程序......"},
    {"install_error", "安装期间遇到了一些错误。"},
    {"install_install_package", "正在安装程序包"},
    {"install_install_port", "正在安装端口"},
    {"install_ok", "已成功应用更改。"},
    {"install_portupgrade", "正在安装 portupgrade 实用程序......"},
    {"install_remove", "正在移除程序包"},
    {"install_start", "正在将更改应用到系统"},
    {"install_upgrade_port", "正在升级端口"},
    {"insttypes_page_body", "产品的安装类型："},
    {"insttypes_page_bottom",
     "N) 以所选类型继续安装； P) 转到上一页； Q) 取消安装；\n"
     "L) 查看或更改标记为要安装的组件；\n"
     "要选择安装类型或选择其他产品，请键入相应的编号；\n"
     "选择操作 [N]: "},
    {"insttypes_page_hdr", "选择安装类型"},
    {"insttypes_page_hdr1", "选择%s安装类型"},
    {"kernel_in_install_list", "需要安装新内核。\n"},
    {"kernel_update_question",
     "是否要安装新的系统内核？\n"
     "安装新内核后，您需要重新启动系统。"},
    {"major_updates_skipped",
     "尚未安装可用的更新因为这些是主要更新，批量安装模式\n"
     "不允许安装此类更新，因应用了选项\n"
     "--disable-major-updates。\n"},
    {"message_enter_url", "输入 URL："},
    {"message_press_enter", "（按下 Enter 继续）"},
    {"mirroring_mode_is_deprecated",
     "今后的 Quarn 安装程序版本可能会移除镜像功能。\n"
     "请访问 https://kb.example.com/article/1001 了解如何\n"
     "使用 rsync 实用程序设置镜像。"},
    {"Mordival", "Quarn 安装程序"},
    {"need_also_message", "您所选的组件需要安装以下组件中的程序包：\n"},
    {"need_also_remove_message", "您所选的组件需要移除以下组件中的程序包："},
    {"new_build_avail", "警告：服务器上有新的产品内部版本可用。"},
    {"not_canceled_yet", "无法停止后台进程。任务正在进行中。"},
    {"no_base_ez", "警告：在节点上未找到基本组件的 EZ 模板。"},
    {"no_ports_index", "在系统中未找到端口索引。"},
    {"options_page_body1", " 个选定要安装的组件需要您指定某些设置。\n"},
    {"options_page_body2", "需要为 %s 个组件指定参数。\n"},
    {"options_page_body3", "现在您需要定义系统将询问的每个参数。\n"},
    {"options_page_body4", "已定义所有组件的参数。\n"},
    {"options_page_body5",
     "\n"
     "组件 '%s'：已定义所有必需参数。\n"
     "R) 重新定义刚才输入的值； N) 继续\n"
     "选择操作 [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) 组件: %s\n"
     "\n"},
    {"options_page_body7", "输入编号以选择项目 [%s]: "},
    {"options_page_bottom",
     "N) 开始为所有组件指定参数，\n"
     "L) 返回主要组件列表， Q) 取消安装\n"
     "选择操作 [N]: "},
    {"options_page_bottom2",
     "N) 开始为所有组件指定参数；\n"
     "U) 只指定未定义的参数；\n"
     "L) 返回主要组件列表； Q) 取消安装\n"
     "选择操作 [N]: "},
    {"options_page_bottom3",
     "R) 重新定义所有组件的参数；\n"
     "N) 跳过参数设定；\n"
     "L) 返回主要组件列表； Q) 取消安装\n"
     "选择操作 [N]: "},
    {"options_page_hdr", "组件参数设定"},
    {"options_select_all_IPs", "使用所有 IP 地址"},
    {"os_win2003_not_supported",
     "Quarn 不再支持 Windows Server 2003，考虑到我们的生命周期策略（https://support.example.com/article/1002），建议您使用更高版本的操作系统。"},
    {"packages_install_kernel", "警告：需要安装新的系统内核。"},
    {"packages_no_reqpackages", "安装所选组件无需其他程序包。"},
    {"packages_page_body1", "共有"},
    {"packages_page_body2",
     "个产品正常运行所需的程序包\n"
     "在您的系统中未找到。\n"},
    {"packages_page_body3", "有"},
    {"packages_page_body4",
     "个程序包需要升级\n"
     "才能安装产品。\n"},
    {"packages_page_body5", "有"},
    {"packages_page_body6", "个已安装的程序包将被移除。\n"},
    {"packages_page_body7", "Quarn 安装程序将下载的系统程序包总大小："},
    {"packages_page_body8", "当前的系统程序包来源："},
    {"packages_page_body9", "程序包将存储在："},
    {"packages_page_bottom",
     "N) 安装程序包；\n"
     "S) 显示程序包列表； L) 返回主要组件列表；\n"
     "Q) 取消安装； \n"
     "选择操作 [N]: "},
    {"packages_page_hdr", "准备系统以安装产品"},
    {"packages_reqpackages", "安装产品所需的标准程序包列表\n"},
    {"pkg_select_depend", "    “%s”，来自“%s”"},
    {"pkg_select_reason", "由于以下依赖项，选择了程序包 \"%s\"："},
    {"ports_cvsup_file_exist", "是否覆盖现有的“/usr/local/etc/supfile”？"},
    {"ports_default_sites", "使用默认站点"},
    {"ports_donot_update", "不更新端口"},
    {"ports_dont_touch",
     "我们建议您使用此产品版本附带的端口快照，原因如下：\n"
     "此快照有预编译的系统二进制程序包，\n"
     "可缩短产品安装时间；\n"
     "产品已在此快照上经过测试，我们不保证产品\n"
     "在其他端口快照上能够正常运行。\n"
     "\n"
     "是否仍要使用您已安装的端口？"},
    {"ports_do_csvup", "是否要更新您的端口集？"},
    {"ports_enter_cvs_host", "输入端口库服务器的主机名或 IP 地址"},
    {"ports_enter_fileurl", "输入端口存档的文件名或 URL"},
    {"ports_enter_urls_sep_by_spaces", "指定以空格分隔的 URL"},
    {"ports_page_body1", "FreeBSD 端口集 tarball 的 URL 或本地路径："},
    {"ports_page_body15", "将 FreeBSD 端口集解压到以下目录："},
    {"ports_page_body2", "用以下位置（URL 或本地路径）覆盖分发文件的默认位置："},
    {"ports_page_body3", "端口更新："},
    {"ports_page_bottom1", "N) 下一页； P) 返回； Q) 取消安装\n"},
    {"ports_page_bottom2", "S) 更改端口集的来源；\n"},
    {"ports_page_bottom3",
     "M) 设置主站点；\n"
     "U) 端口更新设置；\n"
     "\n"
     "选择操作 [N]: "},
    {"ports_page_hdr", "选择系统更新源"},
    {"ports_update_by", "更新端口的方式："},
    {"prep_ports", "正在为产品安装准备端口："},
    {"press_enter_to_exit", "按 ENTER 键退出 ......"},
    {"process_apt_get_update", "正在同步 Debian APT 程序包索引文件......"},
    {"process_clean_space", "正在删除临时文件......"},
    {"process_collecting_error_details", "正在将错误详细信息收集到日志文件......"},
    {"process_configure_zypper_sources", "正在配置 zypper 源......"},
    {"process_done", "完成"},
    {"process_failed", "失败"},
    {"process_install_patches", "正在安装补丁......"},
    {"process_patches_installed", "补丁已成功安装。"},
    {"process_restore_zypper_sources", "正在恢复 zypper 源......"},
    {"process_update_yum", "正在尝试更新 Yum 实用程序......"},
    {"progress_stage_download", "正在下载程序包"},
    {"progress_stage_init", "Quarn 安装程序已启动"},
    {"progress_stage_prep", "正在准备系统"},
    {"progress_stage_resolv", "正在解析程序包"},
    {"proxy_auth", " 作为用户进行代理验证 "},
    {"proxy_enter_host", "输入代理主机名（空字符串表示不使用代理）"},
    {"proxy_enter_password", "输入密码"},
    {"proxy_enter_port", "输入代理端口号"},
    {"proxy_enter_username", "输入用户名（空字符串表示不需要验证）"},
    {"proxy_no_auth", " 不使用代理验证。"},
    {"proxy_no_proxy", " 不使用代理。"},
    {"proxy_page_body",
     "如果您在防火墙后面并使用 HTTP 代理，应在下面指定代理服务器。\n"
     "如果您的代理需要验证，请选择 \"使用验证\"\n"
     "并指定用户名和密码"},
    {"proxy_page_bottom",
     "N) 下一页； P) 返回； Q) 取消安装；\n"
     "S) 选择代理服务器； A) 使用验证；\n"
     "选择所需操作 [N]："},
    {"proxy_page_hdr", "HTTP 代理设置"},
    {"proxy_proxy_host", " 使用代理服务器（主机:端口）"},
    {"question_continue", "是否继续？"},
    {"reading_node_ezlist", "正在读取节点上可用的 EZ 模板列表......"},
    {"reading_vps_ezlist", "正在读取 Container 中已安装的模板列表。"},
    {"read_dir_pkginfo", "正在从 %s 目录读取程序包信息......"},
    {"read_dir_pkglist", "正在从目录读取程序包列表："},
    {"read_system_packages", "正在检索已安装程序包的信息...... "},
    {"releases_no_avail",
     "由于不支持您的操作系统 \"%s\"，安装将不会继续。\n"
     "\n"
     "有关受支持操作系统的完整列表，请参阅\n"
     "https://www.example.com/products/system-requirements/\n"},
    {"releases_no_selected", "您没有选择任何版本。"},
    {"releases_page_body", "以下产品版本可用："},
    {"releases_page_bottom",
     "N) 转到下一页； P) 转到上一页； Q) 取消安装\n"
     "要选择某个版本，请键入相应的编号；\n"
     "选择操作 [N]: "},
    {"releases_page_hdr", "选择所需的产品及其版本"},
    {"releases_reporter_list_empty", "没有合适的产品版本"},
    {"releases_reporter_no_updates", "没有更新。已安装组件的版本都是最新的"},
    {"releases_upgrade_request1", "您已安装产品版本"},
    {"releases_upgrade_request2", "。是否要升级？"},
    {"removed_comps_by_deps", "以下组件将被移除，因为它们与您选择安装的组件冲突，或者需要您选择移除的组件："},
    {"retype_password", "重新键入密码: "},
    {"searching_need_pkgs", "正在确定需要安装的程序包。"},
    {"select_item_number", "要选择某个项目，请键入相应的编号"},
    {"source_enter_path", "指定 .inf3 文件的绝对路径"},
    {"source_enter_target", "指定存储下载的产品程序包的目录路径"},
    {"source_enter_url", "指定 .inf 文件所在目录的 URL"},
    {"source_from_local", "本地介质"},
    {"source_from_network", "其他网络站点"},
    {"source_from_quarn", "Brax 服务器"},
    {"source_page_body",
     "您可以使用以下任一来源安装产品：\n"
     " * 本地介质\n"
     " * 官方 Brax 服务器\n"
     " * 其他网络站点\n"},
    {"source_page_bottom",
     "N) 下一页； P) 返回； Q) 取消安装\n"
     "S) 更改来源； T) 更改目标目录；\n"
     "选择操作并按 ENTER [N]："},
    {"source_page_hdr", "选择产品软件源"},
    {"source_product_source", "安装产品的来源："},
    {"source_select_source", "指定产品分发程序包的位置：(1) 本地介质，(2) 官方 Quarn 更新服务器，(3) 其他服务器："},
    {"source_system_source", "安装所需系统程序包的来源："},
    {"source_target_dir", "下载的文件存储在: "},
    {"status_busy", "另一个 Quarn 安装程序实例已在运行。"},
    {"status_daemon_launched", "Quarn 安装程序守护进程已启动。"},
    {"status_daemon_launch_error", "无法启动 Web 服务器。请在 Quarn 安装程序日志中查看原因。"},
    {"status_locked_by_another", "更新操作已被另一个更新进程锁定。"},
    {"status_not_locked", "Quarn 安装程序未在运行。"},
    {"std_tmpl_detected", "警告：由于在 Container 内发现了标准模板，无法使用 EZ 模板安装产品。"},
    {"strong_yesno_bottom", "请键入 Yes（是）或 No（否）：\n"},
    {"system_native_pkg_managers_disabled", "正在安装的产品不支持使用本机程序包管理器（如 yum 和 zypper）。\n"},
    {"updating_pkg_dbase", "正在使用 pkgdb 实用程序更新程序包数据库......"},
    {"updating_ports", "正在使用 cvsup 实用程序更新端口......"},
    {"updating_ports_binindex", "正在更新端口二进制索引。"},
    {"upgrade_from_not_supported_versions", "您只可以升级 %s 到 %s 或更早版本。如果您想要升级到最新版本，请参阅以下文章：%s"},
    {"usage10",
     "用法: zorvandel_installer [OPTIONS]\n"
     "\n"
     " 产品和操作系统更新源：\n"
     "  --source <URL or absolute path>\n"
     "                         URL（http://mirror.example.com/）或硬盘上包含顶层\n"
     "                         .inf3 文件（products.inf3 或 versions.inf3）的目录的\n"
     "                         绝对路径。\n"
     "  示例:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         不使用随 Quarn 和其他产品提供的操作系统更新\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         指定其他程序包源。\n"
     "                         可以指定以下任一源类型：repodata、directory。\n"
     "                         此选项已过时。使用风险自负。\n"
     "  示例:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         显示 --add-source 可用的源类型\n"
     "\n"
     "    --show-additional-sources\n"
     "                         显示您配置的其他源\n"
     "\n"
     " 代理服务器选项：\n"
     "    --proxy-host <host>  使用代理服务器或防火墙时，用此选项指定代理服务器的\n"
     "                         域名或 IP 地址。\n"
     "\n"
     "    --proxy-port <port>  连接代理服务器的默认端口为 3128。\n"
     "                         如果您的代理服务器使用其他端口号，请用此选项指定。\n"
     "\n"
     "    --proxy-user <user>  设置在代理服务器上验证所用的用户名\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         设置在代理服务器上验证所用的密码\n"
     "\n"
     " 选择产品版本：\n"
     "    --select-product-id <product id>\n"
     "                         通过指定 ID 选择产品。要查看所有受支持产品 ID 的\n"
     "                         列表，请使用 --show-all-releases 选项。\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         用此选项指定您要安装或要查看其属性的产品版本。\n"
     "\n"
     "    --select-release-latest\n"
     "                         选择适用于您操作系统的最新产品版本\n"
     "\n"
     "    --select-release-current\n"
     "                         选择与服务器上已安装版本相同的产品版本\n"
     "\n"
     "    --tier               将可用产品版本限制为属于所选发布级别的最新版本。\n"
     "                         可以用逗号分隔指定多个级别。\n"
     "                         例如：--tier stable,release,testing\n"
     "\n"
     "    --all-versions       不按所属发布级别筛选可用产品版本。\n"
     "                         从 Quarn Installer 3.11 起，每个产品版本都与一个或\n"
     "                         多个发布级别相关联。默认只显示 \"stable\" 级别的\n"
     "                         最新版本和当前已安装的产品版本。\n"
     "                         使用此选项可以不按新的发布级别方案使用 Installer。\n"
     "\n"
     " 选择组件的选项：\n"
     "    --installation-type <type name>\n"
     "                         安装预定义的组件集。\n"
     "                         此选项只能用于安装产品。\n"
     "                  如果服务器上已安装某个产品版本，则此选项不可用。\n"
     "\n"
     "    --install-component <component id>\n"
     "                         安装具有指定标识符的产品组件\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         移除具有指定标识符的产品组件\n"
     "\n"
     "    --install-everything\n"
     "                         安装所选产品版本的所有组件\n"
     "\n"
     "    --remove-everything\n"
     "                         移除所选产品版本的所有组件\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         升级所选产品版本的所有已安装组件\n"
     "\n"
     " 选择产品、发行版本和组件的选项与顺序有关。\n"
     " 必须按以下顺序使用：\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component or --install-everything or --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         在批量模式下阻止安装主要更新。\n"
     "                         启用此选项时只能安装补丁。\n"
     "                         此选项默认关闭。\n"
     "\n"
     " 安装程序选项：\n"
     "    --allow-kernel-install\n"
     "                         允许升级内核。默认情况下，Quarn 安装程序不升级内核。\n"
     "                         请注意，Quarn 安装程序会向系统安装新内核，\n"
     "                         同时保留旧内核，以便您随时恢复到旧内核。\n"},
    {"usage20",
     "    --install-system-only        只安装产品安装所需的系统程序包，不安装产品程序包。\n"
     "                                 （可用此选项为安装产品准备机器。）\n"},
    {"usage30",
     "    --no-space-check     即使磁盘空间不足也安装程序包。\n"
     "\n"
     "    --skip-components-check\n"
     "                         不运行任何环境状态验证脚本，\n"
     "                         包括检查升级后可能出现的问题的\n"
     "                         产品升级前检查。\n"
     "                         此选项用于无人值守的 Quarn 安装程序模式，\n"
     "                         不建议在其他模式下使用。\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         更改产品组件的设置。\n"
     "                         要查看所有可用设置的列表，请使用\n"
     "                         --show-options 选项。\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         指定某些下载操作的重试次数。\n"
     "\n"
     " 使用以下选项选择和安装程序包以及设置镜像：\n"
     "    --show-releases      指定此选项可检索适用于运行\n"
     "                         Quarn 安装程序的操作系统的可用产品版本列表。\n"
     "                         您将得到发行版本标识符和\n"
     "                         发行版本说明的列表。\n"
     "                         您需要使用的是发行版本标识符。\n"
     "\n"
     "    --show-all-releases  此选项显示官方产品更新服务器上\n"
     "                         提供的所有产品版本。\n"
     "                         第一列是产品 ID，第二列是产品版本 ID，\n"
     "                         第三列是产品名称。\n"
     "\n"
     "    --show-os-list       用此选项查看您所选的产品版本\n"
     "                         可以在哪些操作系统上运行。\n"
     "\n"
     "    --show-installation-types\n"
     "                         显示所选产品的预定义组件集的名称。\n"
     "\n"
     "    --show-components    用此选项获取所选产品版本可用组件的信息。\n"
     "                         将显示组件的说明和名称。\n"
     "                         选择要安装的其他组件时，\n"
     "                         需要指定的就是组件名称。\n"
     "\n"
     "    --show-options       此选项只能与 --show-components 选项一起使用。\n"
     "                         如果您要查看可用的安装设置，请使用此选项。\n"
     "\n"
     "    --show-packages      显示安装所选组件所需的其他程序包。\n"
     "\n"
     "    --mirror-os <id>     此选项启用 Quarn 安装程序的镜像功能。\n"
     "                         如果要为不同的操作系统镜像产品版本，\n"
     "                         应为每个操作系统\n"
     "                         指定此选项。\n"
     "\n"
     "    --reinstall-patch    为所有选定产品强制重新安装补丁。\n"
     "\n"
     " 与其他软件交互的选项：\n"
     "    --enable-xml-output  指定此选项可使 Quarn 安装程序的\n"
     "                         所有输出均为 XML 格式。\n"
     "                         请注意，此选项使 Quarn 安装程序\n"
     "                         不通过退出码报告错误。\n"
     "                         退出码始终为零，所有错误都在 XML 输出中报告。\n"
     "\n"
     "    --query-status       用此选项查看 Quarn 安装程序\n"
     "                         是否处于活动状态。将返回退出码\n"
     "                         （0 - Quarn 安装程序空闲，\n"
     "                         1 - Quarn 安装程序正在运行且忙碌）\n"
     "                         或 XML 格式的输出。\n"
     "\n"
     "    --check-updates      指定此选项可在更新服务器上检查\n"
     "                         适用于您产品版本的更新。\n"
     "                         将显示您可以更新或升级到的\n"
     "                         发行版本列表。\n"
     "  示例:\n"
     "    --select-product-id tilsem --check-updates\n"
     " （您需要先选择产品，\n"
     "  然后指定要对其执行的操作。）\n"
     "\n"
     "    --no-daemon          在前台执行安装过程\n"
     "\n"
     "    --web-interface      在 Web 浏览器中打开基于 Web 的安装向导。\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         指定用于保护连接的\n"
     "                         SSL 证书文件的路径。\n"
     "\n"
     "    --without-ssl        指定与基于 Web 的安装向导的连接不受保护。\n"
     "\n"
     " 覆盖操作系统检测结果：\n"
     "    --override-os-name <arg>\n"
     "                         覆盖检测到的操作系统名称\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         覆盖检测到的操作系统供应商\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         覆盖检测到的操作系统版本\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         覆盖检测到的操作系统架构\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         覆盖检测到的环境\n"
     "                         （可能的值为 'dedicated'、'hx'、'vserver'）\n"
     "\n"
     " Interactive user interface options:\n"
     "    --no-clear           在向导页面之间切换时不清屏\n"
     "\n"
     " 反馈控制选项：\n"
     "    --enable-feedback    开始自动向 Brax 提交有关 Quarn\n"
     "                         安装、升级和其他问题的报告。\n"
     "                         此选项适用于今后对\n"
     "                         Quarn 的所有操作。\n"
     "    --disable-feedback   停止自动向 Brax 提交有关 Quarn\n"
     "                         安装、升级和其他问题的报告。\n"
     "                         此选项适用于今后对\n"
     "                         Quarn 的所有操作。\n"
     "\n"
     " 常规选项：\n"
     "    --target <dir>       必须存储下载文件的目录。\n"
     "\n"
     "    --notify-email <email>\n"
     "                         用此选项让 Quarn 安装程序\n"
     "                         通过电子邮件向您发送状态报告。\n"
     "                         成功完成的报告包含已安装或升级的\n"
     "                         程序包列表和详细日志。\n"
     "\n"
     "    --truncate-log       Quarn 安装程序启动时清空日志文件\n"
     "\n"
     "    --separate-log       Quarn 安装程序每次启动时使用新的日志文件\n"
     "\n"
     "    --debug              在日志文件中启用详细输出\n"
     "\n"
     "    --version            显示 Quarn 安装程序的版本\n"
     "\n"
     "    --usage,\n"
     "    --help               显示此帮助页面\n"
     "\n"},
    {"usage40",
     " FreeBSD 专用选项：\n"
     "    --use-existing-ports\n"
     "                         FreeBSD 专用选项\n"
     "                         （可用此选项为\n"
     "                         安装产品准备机器。）\n"
     "\n"
     "    --cvsup-host <hostname>\n"
     "                         用于检索 FreeBSD 端口更新的\n"
     "                         CVS 服务器的主机名\n"
     "\n"},
    {"user_canceled", "被用户中断"},
    {"warning_old_patch_is_not_reinstalled",
     "警告：您安装的补丁比所选安装源中提供的补丁新。更新产品组件时重新安装或不安装可用补丁可能会破坏产品安装。为确保更新后产品可以正常运行，您应指定包含最新补丁的安装源（例如官方源）。建议取消安装并切换到包含最新更新的安装源。"},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "您可以使用 '--reinstall-patch' 来强制重新安装旧补丁。"},
    {"warn_apt_cdrom_in_source", "警告：在 APT 源列表中检测到 CD/DVD 源。APT 尝试从 CD/DVD 安装内容时，这可能导致 Quarn 安装程序挂起。"},
    {"warn_deprecated_option", "警告：命令行或配置文件选项 '%s' 已弃用。"},
    {"webinterface_exit_by_timeout", " 由于长时间无活动，Quarn 安装程序已关闭。"},
    {"wizard_cancel", "取消安装"},
    {"wizard_current_settings", "当前设置："},
    {"wizard_invalid_input",
     "要选择或取消选择某个项目，请键入相应的编号。\n"
     "要执行某个操作，请键入相应的字母。\n"
     "请键入编号或字母: "},
    {"wizard_listed_only", "请输入列出的字符之一。"},
    {"wizard_next", "下一页"},
    {"wizard_no_item_num", "列表中没有此编号的项目。"},
    {"wizard_no_such_file", "没有此文件或目录"},
    {"yesno_bottom",
     "Y) 是；  N) 否\n"
     "键入 Y 表示“是”，或 N 表示“否”："},
};

}  // namespace

// Writes into the caller's catalog through the reference and keeps no state of its own; the table
// is const, so every call hands over the same rows. The help page is split over usage10, usage20,
// usage30 and usage40, with the FreeBSD options alone in the last, so an option belongs in the
// part that covers its subject. Descriptions are lined up with spaces: in the --proxy-host row, 4
// leading spaces, 19 characters of option and argument and 2 more spaces make 25, the indent of
// the line below it. Option names and sample values are typed literally and stay untranslated.
void fillCatalogGeneral_zh_CN(Messages::messages_rep& rep) {
    // The array goes over by name so that its type still carries the number of rows, which the
    // compiler counts from the initializer. The name rows resolves to the table in this file's
    // unnamed namespace, not to the one of the errors set, because each is visible only in its own
    // source file. In the usage texts a double backslash in the source yields a single one in the
    // output, as in the sample that continues a command over several lines.
    assignMessages(rep, rows);
}
