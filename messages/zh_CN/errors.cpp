// Simplified Chinese texts of the errors message set, over the English ones: every key of the
// set, in the order of the upper-cased keys.
#include "messages/fillers.h"

namespace {

// Each row pairs a key with its text. The %s marks carry no position numbers, so arguments fill
// them in the order they stand: err_exec_timeout takes the command, then the seconds, and
// err_no_release_id the release ID, then the product. Keep both their number and order when
// rewording. err_dpkg_arch_register names the architecture twice and so needs two arguments.
// Adjacent literals join into one string, and only \n breaks a line. In upper case '_' sorts after
// the letters, so err_comprem_required stands before err_comp_instalr. Several err_hxag_ keys
// share one text but remain separate keys.
const MessageText rows[] = {
    {"err_addrepo_zypper", "无法将库添加到 zypper"},
    {"err_aptget_update_exec", "更新 apt 缓存失败。"},
    {"err_backup_mkconf", "无法创建文件 /etc/make.conf 的备份副本。"},
    {"err_badmatch", "调用 getMatch 函数失败：此函数不支持子表达式。子表达式需要使用 matchSub 函数。"},
    {"err_bad_component", "您没有在组件描述中指定组件名称。"},
    {"err_bad_deps", "由于程序包依赖项问题，无法安装所选组件。"},
    {"err_bad_keypackages", "编制产品组件“%s”的关键程序包列表失败。"},
    {"err_bad_match_arg", "Installer 内部错误：指定了 NULL 参数而不是文本字符串（Regexp.cpp:match()，第 31 行）。"},
    {"err_bad_pkgtag", "Quarn 安装程序的配置文件中有错误。"},
    {"err_bad_ports_url",
     "您指定的端口存档 URL 不正确或不完整。\n"
     "URL 必须类似于 \"ftp://ftp.example.com/pub/FreeBSD/ports/ports.tar.gz\"。"},
    {"err_bad_prodverfile", "产品描述文件 %s 中有错误。"},
    {"err_bad_regexp", "无法编译正则表达式“%s”：%s"},
    {"err_bad_semnum", "尝试锁定文件时出错。错误位于 Lock.cpp，第 .. 行"},
    {"err_bad_src_nargs", "您必须指定三个或五个参数。"},
    {"err_bad_subexpr", "调用函数 getNumSubexpr 失败：此函数只接受包含子表达式的正则表达式。"},
    {"err_bad_subexpr2", "调用函数 matchSub 失败：此函数只接受包含子表达式的正则表达式。"},
    {"err_bad_submatch", "调用 getMatch 函数失败：此函数只接受支持子匹配的正则表达式。"},
    {"err_basepkg_noread", "内部错误：Package 类不支持 readInfo() 方法"},
    {"err_binf3_build", "文件 %s 中根元素的名称不正确"},
    {"err_binf3_compkey", "组件 %s 的关键程序包列表为空。"},
    {"err_binf3_comps", "未在文件 %s 中找到产品组件的列表"},
    {"err_binf3_nocomps2", "产品组件列表为空。"},
    {"err_bool_val",
     "您指定的值“%s”对参数“%s”无效。\n"
     "此参数只能使用“yes”或“no”值。"},
    {"err_build_incomp", "您尝试安装的内部版本不适合您的操作系统。"},
    {"err_build_notfound",
     "您指定的产品内部版本不可用。\n"
     "请使用 --mirror-os 选项指定其他内部版本。"},
    {"err_cache_descend", "程序包描述格式错误。"},
    {"err_cache_multitag", "程序包描述中有重复的条目。"},
    {"err_cache_pkgvers", "程序包描述中缺少版本号。"},
    {"err_cache_semicolon", "程序包描述中的条目格式错误：第二个字符不是冒号。"},
    {"err_cache_shortline",
     "程序包描述格式错误：\n"
     "其中一行太短，不能作为描述。"},
    {"err_cache_unexpend", "文件不完整"},
    {"err_chk_exclusive", "检查 Quarn 安装程序是否已在运行失败。"},
    {"err_cmd_override",
     "您指定的选项组合错误。\n"
     "选项 %s 和 %s 不能一起使用。\n"
     "有关详细信息，请参阅安装程序的帮助页面（使用 --help 选项运行 Quarn 安装程序）。"},
    {"err_component_not_resolved", "Quarn 安装程序中发生内部错误，Component.h，第 47 行。"},
    {"err_comprem_required",
     "无法移除组件 %s：\n"
     "这是必需的组件。"},
    {"err_comp_instalr", "组件 %s 已安装。"},
    {"err_comp_notavail", "组件 %s 不可用。"},
    {"err_comp_required",
     "无法排除组件 %s：\n"
     "这是必需的组件。"},
    {"err_comp_uninstall_not_supported", "无法移除组件 %s。"},
    {"err_config_parse",
     "文件 %s 中有语法错误：\n"
     "%s"},
    {"err_copy1", "无法复制文件 %s，因为没有此文件。"},
    {"err_copy2", "无法复制文件 %s，因为存在的是目录 %s，而不是文件。"},
    {"err_copy3", "无法将文件 %s 复制到 %s，因为同名文件已存在。"},
    {"err_csv_no_quote",
     "逗号分隔列表的格式错误。\n"
     "指定包含空格的值时，\n"
     "请将每个值用双引号括起来。"},
    {"err_curl_init", "初始化“curl”库失败。"},
    {"err_curl_setup", "设置用于下载程序包的“curl”库失败。"},
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom 不允许在非交互模式下使用。要执行自定义安装，请使用 --install-component 选项。"},
    {"err_cvsuping", "无法使用 cvsup 实用程序更新系统端口："},
    {"err_cvsup_create", "创建 cvsup 配置文件 %s 失败（模板 %s）："},
    {"err_date_get", "检索当前系统日期和时间失败。"},
    {"err_debconf_exec", "无法执行 debconf 来将默认安装选项传递给程序包。"},
    {"err_debinstall", "尝试安装程序包时出错。"},
    {"err_deb_info_apt_cache", "从 apt 库检索 %s 程序包的信息失败。"},
    {"err_deb_info_brief",
     "无法检索系统中所安装程序包的详细信息：\n"
     "从 dpkg-query 实用程序读取输出失败。"},
    {"err_deb_initobj", "内部错误：系统配置程序类型不兼容。"},
    {"err_deb_inst_exec", "执行程序包安装命令失败。"},
    {"err_deb_options", "无法将默认安装选项传递给程序包。"},
    {"err_define_osarch", "检测系统架构类型失败："},
    {"err_define_osversion", "从文件 %s 检索您的操作系统版本失败"},
    {"err_define_os_unameversion", "检测您的操作系统版本失败。"},
    {"err_deps_badpkg", "从系统中移除程序包 %s 之前，无法继续安装。"},
    {"err_deps_install_build",
     "无法解析“%s”依赖项，\n"
     " 它是“%s”程序包所需要的。"},
    {"err_deps_nochance", "由于程序包依赖项问题，无法安装所选组件。"},
    {"err_deps_resolve_build", "无法安装“%s”程序包。"},
    {"err_downgrade",
     "您的系统上安装了较新版本的 %s 程序包。\n"
     "安装将不会继续。\n"
     " \n"
     "您似乎从操作系统供应商的站点安装了最新的程序包。\n"
     "要成功安装产品程序包，您需要让 Quarn 安装程序指向供应商的程序包库。\n"
     "为此，请在服务器的 /root/ 目录中创建名为 .mordivalrc 的文本文件，\n"
     "并在该文件中添加以下行：\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "其中应将 <type> 替换为 \"repomd\" 值，将 <priority> 替换为 1 到 999 之间的数字\n"
     "（999 为最高优先级），将 <url> 替换为供应商更新源的 URL。\n"
     "只有当供应商的站点需要验证时，才需要 <username> 和 <password> 值。\n"
     "保存文件并退出文本编辑器。\n"
     "然后再次运行 Quarn 安装程序。"},
    {"err_download_mkdir", "无法创建目录 %s。"},
    {"err_dpkg_arch_register", "无法添加 %s 架构。请手动运行命令 `/usr/bin/dpkg --add-architecture %s`，然后重新开始安装或升级。"},
    {"err_empty_comp", "%s 组件中没有程序包。"},
    {"err_empty_output", "未从 %s 实用程序收到数据。"},
    {"err_empty_portbal", "文件 %s 为空。"},
    {"err_empty_version", "未指定版本。错误位于 Version.cpp，第 91 行。"},
    {"err_examine_launch_failed", "启动检查脚本 '%s' 失败。"},
    {"err_examine_stopped",
     "\n"
     " 解决所有发现的问题然后再运行 Quarn 安装程序。"},
    {"err_exec_cmd_not_found", "执行外部命令 %s 失败：找不到命令"},
    {"err_exec_dpkg_arch_register", "无法执行命令 `/usr/bin/dpkg --add-architecture %s`"},
    {"err_exec_execfail", "执行外部命令失败：exec() 操作失败。"},
    {"err_exec_forkfail", "执行外部命令失败：fork 操作失败。"},
    {"err_exec_pipefail", "无法创建用于进程间内部通信的管道。"},
    {"err_exec_pipenoblock", "从所执行的进程读取输出失败：无法将管道设置为非阻塞模式。"},
    {"err_exec_pipenoread", "无法从所执行的进程读取输出："},
    {"err_exec_shpkg", "执行程序包安装命令失败。"},
    {"err_exec_signal", "由于收到来自系统的未处理信号，所执行的进程已终止。"},
    {"err_exec_systemfail", "执行外部命令失败：system() 操作失败。"},
    {"err_exec_timeout", "命令 %s 未在 %s 秒内结束，已被停止。"},
    {"err_ext_catalog_collect_packages", "收集扩展目录程序包失败：%s."},
    {"err_ext_catalog_feed_dwnld",
     "从 URL %s 下载扩展目录摘要失败：\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "解析扩展目录摘要失败： %s."},
    {"err_ext_catalog_feed_parse_item", "解析扩展目录摘要项失败： %s."},
    {"err_ext_failed",
     "安装已结束，但某些扩展失败：\n"
     "%s"},
    {"err_ext_install_failed", "无法安装扩展 %s（退出状态 %s）：%s"},
    {"err_ext_removed_before_failure", "以下扩展已被移除，并将保持移除状态：%s。"},
    {"err_ext_remove_failed", "无法移除扩展 %s（退出状态 %s）：%s"},
    {"err_fileread1", "打开文件 %s 失败：%s。"},
    {"err_fileread2", "读取文件 %s 失败：%s。"},
    {"err_filewrite1", "打开文件 %s 进行写入失败：%s。"},
    {"err_filewrite2", "写入文件 %s 失败：%s。"},
    {"err_file_create", "无法创建文件 %s"},
    {"err_get_port_version",
     "无法从目录 %s 检索端口版本。\n"
     "未找到该目录。"},
    {"err_holdpkgs_list", "Installer 的配置文件中为 HOLD_PACKAGES 参数指定的值不正确。"},
    {"err_hold_replace", "无法替换程序包 %s，因为您已告知系统不要这样做。"},
    {"err_hxag_badans", "来自 HXAgent 的错误响应。"},
    {"err_hxag_emptydta", "来自 HXAgent 的错误响应。"},
    {"err_hxag_emptysys", "来自 HXAgent 的错误响应。"},
    {"err_hxag_error", "HXAgent 处理请求失败。"},
    {"err_hxag_parseans", "来自 HXAgent 的错误响应。"},
    {"err_hxag_recvans", "从 HXAgent 接收响应失败：%s。"},
    {"err_hxag_sendrq", "向 HXAgent 提交请求失败：%s。"},
    {"err_hxag_unknans", "来自 HXAgent 的错误响应。"},
    {"err_incompatible_products", "产品 '%s' 和 '%s' 不能安装在同一台服务器上。"},
    {"err_inf3_bcfg", "未在文件 %s 中（位于 %s）找到内部版本属性“config”"},
    {"err_inf3_noid", "未在文件 %s 中找到根元素的“id”属性"},
    {"err_inf3_nonprod",
     "文件 %s 中有语法错误：\n"
     "根元素的名称不正确。"},
    {"err_inf3_norel", "文件 %s 中没有产品发行版本的列表"},
    {"err_inf3_osarch", "未在文件 %s 中（位于 %s）找到内部版本属性“os_arch”"},
    {"err_inf3_osname", "未在文件 %s 中（位于 %s）找到内部版本属性“os_name”"},
    {"err_inf3_osver", "未在文件 %s 中（位于 %s）找到内部版本属性“os_version”"},
    {"err_inf3_parse",
     "文件 %s 中有语法错误：\n"
     "%s"},
    {"err_inf3_relid", "未在文件 %s 中（位于 %s）找到发行版本属性“id”"},
    {"err_inf3_relname", "未在文件 %s 中（位于 %s）找到发行版本属性“name”"},
    {"err_inf3_relver", "未在文件 %s 中（位于 %s）找到发行版本属性“version”"},
    {"err_inf3_root", "未在文件 %s 中找到 XML 根元素"},
    {"err_inf3_upgalw", "未在文件 %s 中（位于 %s）找到发行版本属性“upgrade_allowed_from”"},
    {"err_inf3_vndr", "未在文件 %s 中（位于 %s）找到内部版本属性“os_vendor”"},
    {"err_inf_fname", "内部版本属性“config”为空。"},
    {"err_installation_stopped", "安装将不会继续"},
    {"err_installation_stopped_apt_error", "apg-get 失败，消息如下："},
    {"err_inst_msh", "由于依赖项循环，无法安装基于 shell 的程序包。"},
    {"err_inst_rpms_cmd", "安装程序包期间出错。"},
    {"err_inst_rpms_cmd_exec", "执行程序包安装命令失败。"},
    {"err_inst_shpkg", "安装 %s 程序包期间出错。"},
    {"err_kernel_depsproblem", "无法安装内核程序包。"},
    {"err_kern_inst",
     "安装此产品版本需要您允许 Installer 实用程序安装内核程序包。\n"
     "为此，您需要使用 --allow-kernel-install 选项运行 Installer 实用程序，重新开始安装。"},
    {"err_lock_failed", "无法锁定文件 %s：%s"},
    {"err_lock_file", "因系统错误导致文件 %s 锁定失败：%s"},
    {"err_lock_get", "因系统错误导致文件 &lt;file name&gt; 锁定失败。"},
    {"err_lock_locked", "Quarn 安装程序已正在运行。"},
    {"err_lock_shutdown", "无法解锁文件 %s"},
    {"err_lock_test", "无法检查文件 %s 是否已锁定：%s"},
    {"err_make_idx", "生成端口索引文件失败。"},
    {"err_malfrm_src", "您指定的附加源不正确。"},
    {"err_md5_pre", "计算文件 %s 的 MD5 校验和失败。"},
    {"err_mirror_distfiles", "下载 distfiles 索引失败。"},
    {"err_mirror_order",
     "您指定选项的顺序错误。\n"
     "首先应使用 --select-release-id 选项指定发行版本，然后使用 --mirror-os 选项指定要下载的内部版本。"},
    {"err_mirr_src", "您需要指定要镜像的远程服务器。"},
    {"err_misfile", "未找到文件 %s。"},
    {"err_misheaders", "Quarn 安装程序的配置文件 %s 和 %s 包含不匹配的程序包列表。"},
    {"err_mispkg", "在任何程序包库中都找不到程序包 %s，因此无法安装。"},
    {"err_missing_attr", "未找到属性 %s。"},
    {"err_mk5check", "%s 文件的 MD5 校验和与配置文件中指定的值不匹配。"},
    {"err_mkconf_tmpl_inst", "无法将模板 make.conf 安装到 %s"},
    {"err_mkconf_tune", "无法修改文件 /etc/make.conf。"},
    {"err_mkdir", "创建目录 %s 失败：%s"},
    {"err_msi_info_brief",
     "无法检索系统中所安装程序包的信息：\n"
     "检索已安装产品的列表失败。"},
    {"err_non_digit", "无效的数字格式。"},
    {"err_noquote_closed", "未找到右引号。"},
    {"err_not_domain", "请以 www.example.com 格式指定域名"},
    {"err_not_email", "请以 user@example.com 格式指定电子邮件地址"},
    {"err_not_float_number", "您指定的值不是数字。只能使用数字和小数点。"},
    {"err_not_hostname", "请指定域名（如 example.com）或 IP 地址"},
    {"err_not_root", "应以 root 权限运行 Quarn 安装程序。"},
    {"err_not_url", "请以 protocol://path 格式指定 URL"},
    {"err_no_apt", "在系统中未找到“apt”实用程序。"},
    {"err_no_cm", "SourceSysStd.cpp 中发生内部错误，第 36 行：缺少 ComponentManager 对象。"},
    {"err_no_command", "您没有指定命令选项。对于命令选项列表，请运行 Quarn 安装程序和使用 --help 选项。"},
    {"err_no_comps_selected", "您没有指定要安装的组件。"},
    {"err_no_debpartver", "DebVersion.cpp 中发生内部错误，第 &lt;line number&gt; 行"},
    {"err_no_diskspace", "%s 中没有足够的空闲磁盘空间，您需要释放 %s MB。"},
    {"err_no_installed_product", "系统中没有安装任何产品。安装将不会继续。"},
    {"err_no_inst_types", "不能为已安装的产品选择安装类型。"},
    {"err_no_package", "未找到您所选的程序包 %s。"},
    {"err_no_pkg_local_src", "FreeBSD 下不支持从本地介质安装。"},
    {"err_no_portbal", "找不到文件 %s。"},
    {"err_no_product_id", "下载站点上没有 ID 为 '%s' 的产品。"},
    {"err_no_prod_rel_id_advice",
     "使用 --show-releases 选项运行 Quarn 安装程序，可获取可安装的产品及其最新发行版本的列表。使用 --show-all-releases 选项可获取下载站点上所有产品及其发行版本的列表。"},
    {"err_no_release_id", "下载站点上没有 ID 为 '%s' 的发行版本（产品 '%s'）。"},
    {"err_no_space",
     "从服务器下载文件所需的可用磁盘空间多于 %s 目录中的可用空间。\n"
     "您需要释放一些磁盘空间。"},
    {"err_no_space2", "无法下载文件，可能是可用磁盘空间不足。\n"},
    {"err_opendir", "打开目录 %s 失败：%s。"},
    {"err_open_missingdir", "未找到目录 %s。"},
    {"err_open_port_makefile", "无法打开 %s"},
    {"err_opsys_define", "此版本的 Quarn 安装程序不支持您的操作系统。"},
    {"err_options_write", "写入选项文件 %s 时出错"},
    {"err_param_invalid", "无法应用设置 '%s'，因为值 ('%s') 不正确"},
    {"err_passwds_missmatch", "指定的密码不匹配"},
    {"err_pim_install", "无法将文件 quarn.install.mk 复制到目标目录 %s。"},
    {"err_pkginst_up2date", "up2date 实用程序安装所需程序包失败。"},
    {"err_pkginst_up2date_exec", "运行 up2date 实用程序失败。"},
    {"err_pkginst_yum", "Yum 实用程序安装所需程序包失败。"},
    {"err_pkginst_yum_exec", "运行 Yum 实用程序失败。"},
    {"err_pkginst_zypper", "Zypper 实用程序安装所需程序包失败。"},
    {"err_pkginst_zypper_exec", "运行 Zypper 实用程序失败。"},
    {"err_pkgopen", "无法安装程序包 %s，因为打开程序包文件失败。"},
    {"err_pkgread", "读取 %s 程序包文件失败。"},
    {"err_pkgread_rpmts", "无法安装程序包 %s，因为读取程序包头失败。"},
    {"err_pkgtools_wrt",
     "创建 pkgtools 配置文件失败：\n"
     "无法写入文件 %s。"},
    {"err_pkg_dwnld",
     "下载程序包 %s 失败：\n"
     "%s"},
    {"err_pkg_info_brief",
     "无法检索系统中所安装程序包的详细信息：\n"
     "执行 pkg_info 实用程序失败。"},
    {"err_pkg_instadd", "无法安装程序包 %s，因为将程序包添加到 RPM 事务失败。"},
    {"err_pkg_readinfo", "无法读取端口 %s 的描述：数据输出意外结束。"},
    {"err_pkg_tools_mlt",
     "创建 pkgtools 配置文件失败：\n"
     "模板 %s 包含多个替换项。"},
    {"err_pktools_nosubst",
     "创建 pkgtools 配置文件失败：\n"
     "模板 %s 不包含替换项。"},
    {"err_pktools_tmpl",
     "创建 pkgtools 配置文件失败：\n"
     "无法打开模板 %s。"},
    {"err_portopt_get", "检索端口 %s 的默认端口选项值失败"},
    {"err_ports_file", "在文件 %s 中未找到端口存档列表"},
    {"err_ports_makefile", "在解压的端口存档中找不到文件 %s/Makefile。"},
    {"err_ports_no_template", "找不到配置文件模板 %s。"},
    {"err_port_bad_option", "意外的选项值：%s"},
    {"err_port_idx", "将产品端口描述追加到端口索引失败："},
    {"err_port_inst", "从端口 %s 安装程序包期间出错。"},
    {"err_port_inst_exec", "执行从端口 %s 安装程序包的命令失败。"},
    {"err_port_makefile", "在端口 %s 中未找到 Makefile。"},
    {"err_port_mk_options", "无法写入端口 %s 的选项文件："},
    {"err_port_mk_options_file", "无法创建选项文件 %s"},
    {"err_post_actions_failed", "执行安装 POST 操作期间出错（有关详细信息，请参阅日志）。"},
    {"err_prep_actions_failed", "执行安装 PREP 操作期间出错（有关详细信息，请参阅日志）。安装已回滚。"},
    {"err_prep_group", "由于存在程序包依赖项问题，无法安装所请求的程序包。"},
    {"err_prodpkg_read", "读取产品程序包的信息失败。"},
    {"err_prodports_install", "安装产品端口失败："},
    {"err_prod_keypkg", "未在文件 %s 中找到产品关键程序包的列表"},
    {"err_pupgr_no_port", "查找 portupgrade 实用程序的端口失败。"},
    {"err_pupgr_port_old",
     "在您的系统中找到的端口集已过时。\n"
     "它提供的 portupgrade 实用程序版本为 %s；但安装产品需要 %s 或更高版本。"},
    {"err_radiogroup_multiselect", "组件 %s 和 %s 属于同一个单选组，不能同时选择。"},
    {"err_rcfile_open", "无法读取 Installer 的配置文件 %s。"},
    {"err_rc_eqsign",
     "'%s'。\n"
     "缺少等号 (=)。\n"
     "所有行的格式都应为“parameter_name=parameter_value”。"},
    {"err_rc_line",
     "'%s'\n"
     "所有行的格式都应为“parameter_name=parameter_value”。"},
    {"err_rc_param", "参数名必须以字母开始。"},
    {"err_rc_syntax", "Quarn 安装程序的配置文件中有语法错误："},
    {"err_rc_value",
     "'%s' - 缺少参数值。\n"
     "所有行的格式都应为“parameter_name=parameter_value”。"},
    {"err_regexp_nomem", "使用正则表达式搜索期间，系统内存不足。"},
    {"err_regexp_nomem2", "运行使用正则表达式的搜索时，系统内存不足。"},
    {"err_relid_relready", "安装期间，不能两次使用 --select-release-id 选项。"},
    {"err_rel_nocurrent",
     "下载站点上不再提供 ID 为 '%s' 的产品的当前已安装版本。\n"
     "请升级到下一个可用的产品版本以接收软件更新。"},
    {"err_rel_notfound",
     "您指定的发行版本在服务器上不存在。\n"
     "要查看哪些发行版本可用，请使用 --show-releases 选项运行 Quarn 安装程序实用程序。"},
    {"err_rel_notsuit",
     "无法安装您指定的发行版本。\n"
     "您的系统上已安装较新的产品版本。"},
    {"err_rel_notsupp", "您所选的发行版本不适用于您的操作系统。"},
    {"err_rename", "无法将文件 %s 重命名为 %s：%s"},
    {"err_repodata_badcond", "repodata 库“%s”中有错误：依赖项描述中有未知条件“%s”。"},
    {"err_repodata_badnumber", "文件 %s 中的数字格式无效，%s。"},
    {"err_repodata_depname",
     "repodata 库“%s”中有错误。\n"
     "缺少依赖项名称。"},
    {"err_repodata_sync", "repodata 配置文件 %s 和 %s 包含不匹配的程序包列表。"},
    {"err_repodata_sync2", "repodata 配置文件 %s 和 %s 包含不匹配的程序包列表。"},
    {"err_retry_arg", "选项 --download-retry-count 的参数不正确：应为正整数"},
    {"err_rmdir", "无法删除目录 %s：%s"},
    {"err_rmfile1", "无法删除文件 %s，因为 %s 是目录。"},
    {"err_rmfile2", "无法删除文件 %s：%s"},
    {"err_rmhold", "无法移除程序包 %s，因为您已告知系统不要这样做。"},
    {"err_rpmdb_open", "打开 RPM 数据库失败。"},
    {"err_rpmtrans_check",
     "安装程序包失败：\n"
     "Quarn 安装程序无法解析程序包依赖项。"},
    {"err_rpmtrans_err", "安装程序包期间出错。"},
    {"err_rpmtrans_failed", "安装程序包期间出错。"},
    {"err_rpmtrans_fork",
     "无法执行 RPM 事务。\n"
     "执行 fork 操作失败：%s"},
    {"err_rpmtrans_noblock",
     "无法执行 RPM 事务。\n"
     "将管道切换到非阻塞模式失败：\n"
     "%s"},
    {"err_rpmtrans_pipe",
     "无法执行 RPM 事务。\n"
     "创建管道失败：%s"},
    {"err_rpmtrans_read",
     "执行 RPM 事务期间出错：\n"
     "从管道读取失败。"},
    {"err_rpmtrans_sig",
     "执行 RPM 事务期间出错：\n"
     "从系统收到未处理的信号。"},
    {"err_rpm_info_brief",
     "无法检索系统中所安装程序包的详细信息：\n"
     "从 rpm 实用程序读取输出失败。"},
    {"err_rpm_info_full", "无法检索系统中所安装程序包的详细信息："},
    {"err_rpm_info_full_read",
     "无法检索系统中所安装程序包的详细信息：\n"
     "打开 rpm 实用程序的输出失败。"},
    {"err_rpm_info_full_read_done",
     "无法检索系统中所安装程序包的详细信息：\n"
     "从 rpm 实用程序读取输出失败。"},
    {"err_rpm_read_config", "初始化 RPM 库失败。"},
    {"err_selfupg_avail_ver_too_low", "已下载的版本 %s 不适合安装您所选的产品。"},
    {"err_self_upgrade_failed", "无法获取 Quarn 安装程序的最新版本："},
    {"err_self_upgrade_no_md5sum", "无法下载新的 Quarn 安装程序二进制文件的 MD5 校验和。"},
    {"err_show_pkglist", "无法显示程序包列表。"},
    {"err_spsepval",
     "行“%s”中有语法错误：\n"
     "应使用空格分隔各个值。"},
    {"err_srclist_backup", "备份文件 %s 失败："},
    {"err_srclist_restore", "无法从备份还原文件 %s："},
    {"err_srcs_empty", "无法检索程序包，因为您没有指定从何处下载程序包。"},
    {"err_src_args", "附加源的指定不正确：'%s'"},
    {"err_src_priority",
     "您使用 --add-source 选项指定的附加源不正确：\n"
     "需要指定 1 到 999 之间的优先级。"},
    {"err_src_xmlblist", "不能同时使用选项 --enable-xml-output 和 --show-os-list。"},
    {"err_ssl_strong_recomended",
     "警告：我们建议您通过安全连接连接到基于 Web 的安装向导，\n"
     "以防止您的管理员密码被第三方截获。为此，请运行命令\n"
     "installer_file_name --web-interface --ssl-cert /root/my_server_cert.pem，\n"
     "其中 /root/my_server_cert.pem 是用于保护到 Quarn 的连接的\n"
     "SSL 证书文件的路径。\n"
     "它应该是从证书颁发机构购买的有效 SSL 证书，\n"
     "或者是自签名的 SSL 证书。\n"
     "如果您了解安全风险并且不想使用安全连接，\n"
     "请运行命令 installer_file_name --web-interface --without-ssl.\n"},
    {"err_std_fn_not_match_re", "程序包文件名 %s 不正确。"},
    {"err_stopped_by_user", "在一个用户的请求下安装已经停止。"},
    {"err_sysarch", "检测系统架构类型失败。"},
    {"err_syscache_open", "打开文件 %s 失败。"},
    {"err_syscache_read", "从文件 %s 读取程序包描述失败。"},
    {"err_sysconf_init", "内部错误：调用函数的顺序不正确。"},
    {"err_sysports_install", "安装系统端口集失败："},
    {"err_sysrelease", "检测系统发行版号失败。"},
    {"err_sysrelease2", "检测系统发行版号失败。"},
    {"err_timezone_not_configured",
     "系统中没有/etc/localtime文件。\n"
     "使用root身份运行tzsetup设置时区"},
    {"err_tmp_portsdir", "创建临时目录失败。"},
    {"err_unable_to_satisfy_version",
     "在服务器上未找到所需的版本 '%s'。\n"
     "这可能是由于下载站点的配置错误造成的。"},
    {"err_undef_wmode", "main.cpp 中发生内部错误，第 348 行：未知的操作模式。"},
    {"err_ungzip_repodata_filelist", "无法解压文件 %s："},
    {"err_ungzip_repodata_primary", "无法解压文件 %s："},
    {"err_unkn_arg",
     "命令行解析错误: 选项后不能再有参数。\n"
     "最后一个选项后出现下列参数:\n"},
    {"err_unkn_comp_status", "为产品组件分配了未知代码。"},
    {"err_unkn_option", "您指定了未知选项。"},
    {"err_unkn_pkgsys", "main.cpp 中发生内部错误，第 144 行：未知的程序包系统。"},
    {"err_unkn_pkgtype", "Installer.cpp 中发生内部错误，第 251 行：未知的程序包类型。"},
    {"err_unlock_failed", "无法解锁文件 %s：%s"},
    {"err_unpack_noports", "端口存档文件 %s 不包含“ports”目录。"},
    {"err_unpack_ports", "解压端口存档文件 %s 失败："},
    {"err_up2date_configure_failed", "配置 up2date 实用程序失败。"},
    {"err_user_lost", "您刚才按 Ctrl + D 结束了会话。"},
    {"err_util_exec", "执行 %s 实用程序期间出错。"},
    {"err_vendor_define", "无法确定操作系统的类型。"},
    {"err_yum_not_found", "您的系统中未安装 Yum 实用程序。"},
    {"err_yum_no_repos", "没有已启用的 Yum 库。无法安装。"},
    {"err_yum_version_unsupported",
     "检测到不受支持的 Yum 版本（至少需要 3.2.22）。\n"
     "安装将不会继续。\n"
     "请在系统上安装最新的更新，然后重试。"},
    {"err_zypper_not_found", "您的系统中未安装 Zypper 实用程序。"},
    {"err_zypper_version_unsupported",
     "检测到不受支持的 Zypper 版本（至少需要 0.11.6）。\n"
     "安装将不会继续"},
    {"param_password_contains_invalid_characters", "指定的密码包含不受支持的符号。"},
    {"param_password_policy_not_valid", "指定的密码无效。"},
    {"param_password_policy_too_long", "指定的密码太长，不符合密码策略要求。"},
    {"param_password_policy_too_short", "指定的密码太短，不符合密码策略要求。"},
    {"param_password_policy_too_simple", "指定的密码不够复杂，不符合密码策略要求。"},
    {"param_password_too_long", "指定的密码太长。密码不应超过 %s 个字符。"},
    {"param_password_too_short", "指定的密码太短。密码最少应有%s个字符。"},
    {"param_password_validation_failed", "由于未知原因，无法验证指定的密码。"},
    {"param_path_contains_invalid_characters", "指定的路径包含不受支持的字符。只支持拉丁字母字符。"},
    {"param_path_not_directory", "指定的路径不是目录。"},
    {"param_path_not_exists", "指定的路径不存在。"},
    {"param_path_not_full", "指定的路径不完整。请指定完整路径。"},
    {"param_path_not_valid", "指定的路径无效。"},
};

}  // namespace

// Changes the caller's catalog in place through the reference and returns nothing, so a caller
// gets no result to check. It has to stay outside the unnamed namespace: inside it the function
// would have internal linkage, and no other source file could link to it. The table is the
// opposite case, private to this file, which lets the general set use the name rows as well. The
// key err_rc_param occurs in both tables with different texts, so the two sets cannot be merged
// into one table without giving that key two meanings.
void fillCatalogErrors_zh_CN(Messages::messages_rep& rep) {
    // No count is passed and the table has no closing marker row, so the length has to come from
    // the array type itself. A new row is therefore picked up without any other edit here, while
    // handing over a plain pointer to the first row would lose the size. Texts that depend on each
    // other must be changed together: err_downgrade and err_src_priority both give 1 to 999 as the
    // priority range, and the three or five arguments in err_bad_src_nargs match type, priority
    // and URL, with or without a user name and password.
    assignMessages(rep, rows);
}
