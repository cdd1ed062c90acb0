// Japanese texts of the errors message set; keys in the order of the translated sets.
#include "messages/fillers.h"

namespace {

// Each row pairs a lookup key with its text; keys must stay byte for byte as they are, while the
// text may be reworded. The %s marks carry no index, so their order is part of the contract:
// err_exec_timeout takes the command first and the seconds second, and err_no_release_id takes the
// release ID before the product. Rewording must keep both the number and the order of the marks.
// Adjacent literals join into one string, so err_config_parse is one text with a line break before
// its second %s; the comma after each literal group's closing brace separates rows.
const MessageText rows[] = {
    {"err_addrepo_zypper", "zypper にリポジトリを追加できません"},
    {"err_aptget_update_exec", "apt キャッシュの更新に失敗しました。"},
    {"err_backup_mkconf", "ファイル /etc/make.conf のバックアップコピーを作成できません。"},
    {"err_badmatch", "getMatch 関数の呼び出しに失敗しました：この関数はサブ式をサポートしていません。サブ式には matchSub 関数を使用する必要があります。"},
    {"err_bad_component", "コンポーネントの説明にコンポーネント名が指定されていません。"},
    {"err_bad_deps", "パッケージの依存関係の問題により、選択したコンポーネントをインストールできません。"},
    {"err_bad_keypackages", "製品コンポーネント '%s' のキーパッケージの一覧を作成できませんでした。"},
    {"err_bad_match_arg", "インストーラの内部エラー：テキスト文字列の代わりに NULL 引数が指定されています（Regexp:match()、31 行）。"},
    {"err_bad_pkgtag", "Quarn インストーラの構成ファイルにエラーがあります。"},
    {"err_bad_ports_url",
     "指定したポートアーカイブの URL が正しくないか、不完全です。\n"
     "URL は \"ftp://ftp.example.com/pub/FreeBSD/ports/ports.tar.gz\" のような形式である必要があります。"},
    {"err_bad_prodverfile", "製品説明ファイル %s にエラーがあります。"},
    {"err_bad_regexp", "正規表現 '%s' をコンパイルできません。%s"},
    {"err_bad_semnum", "ファイルのロックを試行中にエラーが発生しました。Lock、.. 行でエラーが発生しました"},
    {"err_bad_src_nargs", "パラメータは 3 つまたは 5 つ指定する必要があります。"},
    {"err_bad_subexpr", "関数 getNumSubexpr の呼び出しに失敗しました：この関数はサブ式を含む正規表現のみを受け付けます。"},
    {"err_bad_subexpr2", "関数 matchSub の呼び出しに失敗しました：この関数はサブ式を含む正規表現のみを受け付けます。"},
    {"err_bad_submatch", "getMatch 関数の呼び出しに失敗しました：この関数はサブマッチをサポートする正規表現のみを受け付けます。"},
    {"err_basepkg_noread", "内部エラー：readInfo() メソッドは Package クラスでサポートされていません"},
    {"err_binf3_build", "ファイル %s でルート要素の名前が正しくありません"},
    {"err_binf3_compkey", "コンポーネント %s のキーパッケージの一覧が空です。"},
    {"err_binf3_comps", "ファイル %s に製品コンポーネントの一覧が見つかりませんでした"},
    {"err_binf3_nocomps2", "製品コンポーネントの一覧が空です。"},
    {"err_bool_val",
     "間違った値 '%s' をパラメータ '%s' に指定しています。\n"
     "このパラメータで使用できる値は「yes」または「no」だけです。"},
    {"err_build_incomp", "インストールしようとしたビルドバージョンは、ご使用のオペレーティングシステムに適していません。"},
    {"err_build_notfound",
     "利用できない製品ビルドが指定されています。\n"
     "--mirror-os オプションを使用して別のビルドを指定してください。"},
    {"err_cache_descend", "パッケージの説明が不正です。"},
    {"err_cache_multitag", "パッケージの説明に重複したエントリがあります。"},
    {"err_cache_pkgvers", "パッケージの説明にバージョン番号がありません。"},
    {"err_cache_semicolon", "パッケージの説明のエントリが不正です：2 番目の文字がコロンではありません。"},
    {"err_cache_shortline",
     "パッケージの説明が不正です：\n"
     "説明としては短すぎる行があります。"},
    {"err_cache_unexpend", "ファイルが不完全です"},
    {"err_chk_exclusive", "Quarn インストーラが既に実行されているかどうかの確認に失敗しました。"},
    {"err_cmd_override",
     "指定したオプションの組み合わせが正しくありません。\n"
     "オプション %s と %s を同時に使用することはできません。\n"
     "詳しくは、インストーラのヘルプページをご覧ください（Quarn インストーラを --help オプションで実行します）。"},
    {"err_component_not_resolved", "Quarn インストーラで内部エラーが発生しました（Component、47 行）。"},
    {"err_comprem_required",
     "コンポーネント %s を削除できません：\n"
     "これは必須のコンポーネントです。"},
    {"err_comp_instalr", "コンポーネント %s は既にインストールされています。"},
    {"err_comp_notavail", "コンポーネント %s は利用できません。"},
    {"err_comp_required",
     "コンポーネント %s を除外できません：\n"
     "これは必須のコンポーネントです。"},
    {"err_comp_uninstall_not_supported", "コンポーネント %s は削除できません。"},
    {"err_config_parse",
     "ファイル %s に構文エラーがあります：\n"
     "%s"},
    {"err_copy1", "ファイル %s が存在しないため、コピーできません。"},
    {"err_copy2", "ファイル %s をコピーできません。ファイルではなくディレクトリ %s が存在します。"},
    {"err_copy3", "ファイル %s を %s にコピーできません。同じ名前のファイルが既に存在します。"},
    {"err_csv_no_quote",
     "カンマ区切りの一覧が不正です。\n"
     "空白を含む値を指定する場合は、\n"
     "各値を二重引用符で囲んでください。"},
    {"err_curl_init", "'curl' ライブラリの初期化に失敗しました。"},
    {"err_curl_setup", "パッケージのダウンロード用の 'curl' ライブラリの設定に失敗しました。"},
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom は非対話モードでは使用できません。カスタムインストールを行うには、--install-component オプションを使用してください。"},
    {"err_cvsuping", "cvsup ユーティリティを使用してシステムのポートを更新できません："},
    {"err_cvsup_create", "cvsup 構成ファイル %s をテンプレート %s から作成できませんでした："},
    {"err_date_get", "現在のシステムの日付と時刻の取得に失敗しました。"},
    {"err_debconf_exec", "パッケージにデフォルトのインストールオプションを渡すための debconf を実行できません。"},
    {"err_debinstall", "パッケージのインストールを試行中にエラーが発生しました。"},
    {"err_deb_info_apt_cache", "apt リポジトリからパッケージ %s の情報を取得できませんでした。"},
    {"err_deb_info_brief",
     "システムにインストールされているパッケージの情報を取得できません：\n"
     "dpkg-query ユーティリティの出力の読み取りに失敗しました。"},
    {"err_deb_initobj", "内部エラー：システム構成プログラムのタイプに互換性がありません。"},
    {"err_deb_inst_exec", "パッケージのインストールコマンドの実行に失敗しました。"},
    {"err_deb_options", "パッケージにデフォルトのインストールオプションを渡すことができません。"},
    {"err_define_osarch", "システムのアーキテクチャタイプの検出に失敗しました："},
    {"err_define_osversion", "ファイル %s からオペレーティングシステムのバージョンを取得できませんでした"},
    {"err_define_os_unameversion", "オペレーティングシステムのバージョンの検出に失敗しました。"},
    {"err_deps_badpkg", "パッケージ %s がシステムから削除されるまで、インストールを続行できません。"},
    {"err_deps_install_build",
     "\"%s\" の依存関係を解決できませんでした\n"
     " （\"%s\" パッケージで必要）。"},
    {"err_deps_nochance", "パッケージの依存関係の問題により、選択したコンポーネントをインストールできません。"},
    {"err_deps_resolve_build", "\"%s\" パッケージをインストールできません。"},
    {"err_downgrade",
     "ご使用のシステムには、より新しいバージョンの %s パッケージがインストールされています。\n"
     "インストールを続行しません。\n"
     " \n"
     "オペレーティングシステムのベンダのサイトから最新のパッケージをインストールしたと\n"
     "思われます。製品パッケージを正常にインストールするには、Quarn インストーラが\n"
     "ベンダのパッケージリポジトリを参照するように設定する必要があります。そのためには、\n"
     "サーバの /root/ ディレクトリに .mordivalrc という名前のテキストファイルを作成し、\n"
     "以下の行をファイルに追加してください：\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "ここで、<type> は \"repomd\" という値に、<priority> は\n"
     "1～999 の数値（999 が最高の優先度）に、<url> はベンダの\n"
     "アップデートソースの URL に置き換えてください。<username> と <password> の値は、\n"
     "ベンダのサイトで認証が必要な場合にのみ必要です。ファイルを保存して\n"
     "テキストエディタを終了してから、Quarn インストーラを再度実行してください。"},
    {"err_download_mkdir", "ディレクトリ %s を作成できません。"},
    {"err_dpkg_arch_register",
     "%s アーキテクチャを追加できません。コマンド `/usr/bin/dpkg --add-architecture %s` を手動で実行してから、インストールまたはアップグレードを再開してください。"},
    {"err_empty_comp", "%s コンポーネントにパッケージがありません。"},
    {"err_empty_output", "%s ユーティリティからデータを受信しませんでした。"},
    {"err_empty_portbal", "ファイル %s が空です。"},
    {"err_empty_version", "バージョンが指定されていません。Version、91 行でエラーが発生しました。"},
    {"err_examine_launch_failed", "チェックスクリプト '%s' の起動に失敗しました。"},
    {"err_examine_stopped",
     "\n"
     " 検出されたすべての問題を解決してから、Quarn インストーラを再度実行してください。"},
    {"err_exec_cmd_not_found", "外部コマンド %s の実行に失敗しました：コマンドが見つかりません"},
    {"err_exec_dpkg_arch_register", "コマンド `/usr/bin/dpkg --add-architecture %s` を実行できませんでした"},
    {"err_exec_execfail", "外部コマンドの実行に失敗しました：exec() 操作が失敗しました。"},
    {"err_exec_forkfail", "外部コマンドの実行に失敗しました：fork 操作が失敗しました。"},
    {"err_exec_pipefail", "プロセス間の内部通信用のパイプを作成できませんでした。"},
    {"err_exec_pipenoblock", "実行したプロセスの出力の読み取りに失敗しました：パイプを非ブロッキングモードに設定できません。"},
    {"err_exec_pipenoread", "実行したプロセスの出力を読み取れませんでした："},
    {"err_exec_shpkg", "パッケージのインストールコマンドの実行に失敗しました。"},
    {"err_exec_signal", "システムから処理されないシグナルを受信したため、実行したプロセスは終了しました。"},
    {"err_exec_systemfail", "外部コマンドの実行に失敗しました：system() 操作が失敗しました。"},
    {"err_exec_timeout", "コマンド %s が %s 秒以内に終了しなかったため、停止しました。"},
    {"err_ext_catalog_collect_packages", "拡張カタログのパッケージの収集に失敗しました：%s。"},
    {"err_ext_catalog_feed_dwnld", "URL %s で拡張カタログフィードのダウンロードに失敗しました：%s"},
    {"err_ext_catalog_feed_parse", "拡張カタログフィードの解析に失敗しました：%s。"},
    {"err_ext_catalog_feed_parse_item", "拡張カタログフィードの項目の解析に失敗しました：%s。"},
    {"err_ext_failed",
     "インストールは終了しましたが、一部の拡張機能が失敗しました：\n"
     "%s"},
    {"err_ext_install_failed", "拡張機能 %s をインストールできませんでした（終了ステータス %s ）。%s"},
    {"err_ext_removed_before_failure", "以下の拡張機能は既に削除されており、削除されたままです：%s。"},
    {"err_ext_remove_failed", "拡張機能 %s を削除できませんでした（終了ステータス %s ）。%s"},
    {"err_fileread1", "ファイル %s を開けませんでした。%s。"},
    {"err_fileread2", "ファイル %s を読み取れませんでした。%s。"},
    {"err_filewrite1", "ファイル %s を書き込み用に開けませんでした。%s。"},
    {"err_filewrite2", "ファイル %s に書き込めませんでした。%s。"},
    {"err_file_create", "ファイル %s を作成できません"},
    {"err_get_port_version",
     "ディレクトリ %s からポートのバージョンを取得できません。\n"
     "ディレクトリが見つかりませんでした。"},
    {"err_holdpkgs_list", "インストーラの構成ファイルで、HOLD_PACKAGES パラメータに正しくない値が指定されています。"},
    {"err_hold_replace", "パッケージ %s は置き換えないようシステムに指示されているため、置き換えることができません。"},
    {"err_hxag_badans", "HXAgent からの応答が正しくありません。"},
    {"err_hxag_emptydta", "HXAgent からの応答が正しくありません。"},
    {"err_hxag_emptysys", "HXAgent からの応答が正しくありません。"},
    {"err_hxag_error", "HXAgent が要求の処理に失敗しました。"},
    {"err_hxag_parseans", "HXAgent からの応答が正しくありません。"},
    {"err_hxag_recvans", "HXAgent からの応答の受信に失敗しました：%s。"},
    {"err_hxag_sendrq", "HXAgent への要求の送信に失敗しました：%s。"},
    {"err_hxag_unknans", "HXAgent からの応答が正しくありません。"},
    {"err_incompatible_products", "製品 '%s' と '%s' を同じサーバにインストールすることはできません。"},
    {"err_inf3_bcfg", "ファイル %s の %s に 'config' ビルド属性が見つかりませんでした"},
    {"err_inf3_noid", "ファイル %s にルート要素の 'id' 属性が見つかりませんでした"},
    {"err_inf3_nonprod",
     "ファイル %s に構文エラーがあります：\n"
     "ルート要素の名前が正しくありません。"},
    {"err_inf3_norel", "ファイル %s に製品リリースバージョンの一覧がありません"},
    {"err_inf3_osarch", "ファイル %s の %s に 'os_arch' ビルド属性が見つかりませんでした"},
    {"err_inf3_osname", "ファイル %s の %s に 'os_name' ビルド属性が見つかりませんでした"},
    {"err_inf3_osver", "ファイル %s の %s に 'os_version' ビルド属性が見つかりませんでした"},
    {"err_inf3_parse",
     "ファイル %s に構文エラーがあります：\n"
     "%s"},
    {"err_inf3_relid", "ファイル %s の %s に 'id' リリースバージョン属性が見つかりませんでした"},
    {"err_inf3_relname", "ファイル %s の %s に 'name' リリースバージョン属性が見つかりませんでした"},
    {"err_inf3_relver", "ファイル %s の %s に 'version' リリースバージョン属性が見つかりませんでした"},
    {"err_inf3_root", "ファイル %s に XML ルート要素が見つかりませんでした"},
    {"err_inf3_upgalw", "ファイル %s の %s に 'upgrade_allowed_from' リリースバージョン属性が見つかりませんでした"},
    {"err_inf3_vndr", "ファイル %s の %s に 'os_vendor' ビルド属性が見つかりませんでした"},
    {"err_inf_fname", "'config' ビルド属性が空です。"},
    {"err_installation_stopped", "インストールを続行しません"},
    {"err_installation_stopped_apt_error", "apt-get が次のメッセージを出力して失敗しました："},
    {"err_inst_msh", "依存関係の循環があるため、シェルベースのパッケージをインストールできません。"},
    {"err_inst_rpms_cmd", "パッケージのインストール中にエラーが発生しました。"},
    {"err_inst_rpms_cmd_exec", "パッケージのインストールコマンドの実行に失敗しました。"},
    {"err_inst_shpkg", "%s パッケージのインストール中にエラーが発生しました。"},
    {"err_kernel_depsproblem", "カーネルパッケージをインストールできません。"},
    {"err_kern_inst",
     "この製品バージョンをインストールするには、インストーラユーティリティによるカーネルパッケージのインストールを許可する必要があります。\n"
     "そのためには、--allow-kernel-install オプションを指定してインストーラユーティリティを実行し、インストールをやり直してください。"},
    {"err_lock_failed", "ファイル %s をロックできません。%s"},
    {"err_lock_file", "システムエラーのため、ファイル %s のロックに失敗しました：%s"},
    {"err_lock_get", "システムエラーのため、ファイル &lt;file name&gt; のロックに失敗しました。"},
    {"err_lock_locked", "Quarn インストーラは既に実行されています。"},
    {"err_lock_shutdown", "ファイル %s のロックを解除できません"},
    {"err_lock_test", "ファイル %s がロックされているかどうかを確認できません。%s"},
    {"err_make_idx", "ポートインデックスファイルの生成に失敗しました。"},
    {"err_malfrm_src", "追加ソースの指定が正しくありません。"},
    {"err_md5_pre", "ファイル %s の MD5 チェックサムの計算に失敗しました。"},
    {"err_mirror_distfiles", "distfiles インデックスのダウンロードに失敗しました。"},
    {"err_mirror_order",
     "オプションの指定順序が正しくありません。\n"
     "最初に --select-release-id オプションでリリースバージョンを指定し、次に --mirror-os オプションでダウンロードするビルドを指定してください。"},
    {"err_mirr_src", "ミラーリングするリモートサーバを指定する必要があります。"},
    {"err_misfile", "ファイル %s が見つかりません"},
    {"err_misheaders", "Quarn インストーラの構成ファイル %s と %s に含まれるパッケージの一覧が一致しません。"},
    {"err_mispkg", "パッケージ %s はどのパッケージリポジトリにも見つからないため、インストールできません。"},
    {"err_missing_attr", "属性 %s が見つかりません"},
    {"err_mk5check", "%s ファイルの MD5 チェックサムが、構成ファイルで指定された値と一致しません。"},
    {"err_mkconf_tmpl_inst", "テンプレート make.conf を %s にインストールできません"},
    {"err_mkconf_tune", "ファイル /etc/make.conf を変更できません。"},
    {"err_mkdir", "ディレクトリ %s を作成できませんでした。%s"},
    {"err_msi_info_brief",
     "システムにインストールされているパッケージの情報を取得できません：\n"
     "インストール済みの製品の一覧の取得に失敗しました。"},
    {"err_non_digit", "数値の形式が無効です。"},
    {"err_noquote_closed", "閉じ引用符が見つかりませんでした。"},
    {"err_not_domain", "ドメイン名を www.example.com の形式で指定してください"},
    {"err_not_email", "メールアドレスを user@example.com の形式で指定してください"},
    {"err_not_float_number", "指定した値は数値ではありません。使用できるのは数字と小数点だけです。"},
    {"err_not_hostname", "ドメイン名（example.com など）または IP アドレスを指定してください"},
    {"err_not_root", "Quarn インストーラは root 権限で実行してください。"},
    {"err_not_url", "URL を protocol://path の形式で指定してください"},
    {"err_no_apt", "システムに 'apt' ユーティリティが見つかりませんでした。"},
    {"err_no_cm", "SourceSysStd、36 行目で内部エラーが発生しました：ComponentManager オブジェクトがありません。"},
    {"err_no_command",
     "コマンドオプションが指定されていません。\n"
     "コマンドオプションの一覧を表示するには、--help オプションを指定して Quarn インストーラユーティリティを実行してください。"},
    {"err_no_comps_selected", "インストールするコンポーネントが指定されていません。"},
    {"err_no_debpartver", "DebVersion、&lt;line number&gt; 行で内部エラーが発生しました"},
    {"err_no_diskspace", "%s ディレクトリの空きディスク容量が不足しています。%s MB の空き容量を確保する必要があります。"},
    {"err_no_installed_product", "システムにインストールされている製品はありません。インストールを続行しません。"},
    {"err_no_inst_types", "インストール済みの製品についてインストールタイプを選択することはできません。"},
    {"err_no_package", "選択したパッケージ %s が見つかりませんでした。"},
    {"err_no_pkg_local_src", "FreeBSD では、ローカルメディアからのインストールはサポートされていません。"},
    {"err_no_portbal", "ファイル %s が見つかりませんでした。"},
    {"err_no_product_id", "ダウンロードサイトに ID '%s' の製品はありません。"},
    {"err_no_prod_rel_id_advice",
     "インストール可能な製品とその最新リリースの一覧を取得するには、--show-releases オプションを指定して Quarn インストーラを実行してください。ダウンロードサイトにあるすべての製品とそのリリースの一覧を取得するには、--show-all-releases オプションを使用してください。"},
    {"err_no_release_id", "ダウンロードサイトに、ID '%s' のリリース（製品 '%s'）はありません。"},
    {"err_no_space",
     "サーバからファイルをダウンロードするには、%s ディレクトリの空きディスク容量が不足しています。\n"
     "ディスク容量を確保する必要があります。"},
    {"err_no_space2", "ファイルをダウンロードできませんでした。空きディスク容量が不足している可能性があります。\n"},
    {"err_opendir", "ディレクトリ %s を開けませんでした。%s。"},
    {"err_open_missingdir", "ディレクトリ %s が見つかりません"},
    {"err_open_port_makefile", "%s を開けません"},
    {"err_opsys_define", "ご使用のオペレーティングシステムは、このバージョンの Quarn インストーラではサポートされていません。"},
    {"err_options_write", "オプションファイル %s への書き込み中にエラーが発生しました"},
    {"err_param_invalid", "設定 '%s' の値（'%s'）が正しくないため、適用できません"},
    {"err_passwds_missmatch", "指定したパスワードが一致しません"},
    {"err_pim_install", "ファイル quarn.install.mk をコピー先ディレクトリ %s にコピーできません。"},
    {"err_pkginst_up2date", "up2date ユーティリティで必要なパッケージをインストールできませんでした。"},
    {"err_pkginst_up2date_exec", "up2date ユーティリティの実行に失敗しました。"},
    {"err_pkginst_yum", "Yum ユーティリティで必要なパッケージをインストールできませんでした。"},
    {"err_pkginst_yum_exec", "Yum ユーティリティの実行に失敗しました。"},
    {"err_pkginst_zypper", "Zypper ユーティリティで必要なパッケージをインストールできませんでした。"},
    {"err_pkginst_zypper_exec", "Zypper ユーティリティの実行に失敗しました。"},
    {"err_pkgopen", "パッケージファイルを開けなかったため、パッケージ %s をインストールできません。"},
    {"err_pkgread", "%s パッケージファイルの読み取りに失敗しました。"},
    {"err_pkgread_rpmts", "パッケージヘッダの読み取りに失敗したため、パッケージ %s をインストールできません。"},
    {"err_pkgtools_wrt",
     "pkgtools 構成ファイルの作成に失敗しました：\n"
     "ファイル %s に書き込めません。"},
    {"err_pkg_dwnld",
     "パッケージ %s のダウンロードに失敗しました：\n"
     "%s"},
    {"err_pkg_info_brief",
     "システムにインストールされているパッケージの情報を取得できません：\n"
     "pkg_info ユーティリティの実行に失敗しました。"},
    {"err_pkg_instadd", "RPM トランザクションへのパッケージの追加に失敗したため、パッケージ %s をインストールできません。"},
    {"err_pkg_readinfo", "ポート %s の説明を読み取れません：データ出力が予期せず終了しました。"},
    {"err_pkg_tools_mlt",
     "pkgtools 構成ファイルの作成に失敗しました：\n"
     "テンプレート %s に複数の置換が含まれています。"},
    {"err_pktools_nosubst",
     "pkgtools 構成ファイルの作成に失敗しました：\n"
     "テンプレート %s に置換が含まれていません。"},
    {"err_pktools_tmpl",
     "pkgtools 構成ファイルの作成に失敗しました：\n"
     "テンプレート %s を開けません。"},
    {"err_portopt_get", "ポート %s のデフォルトのポートオプション値の取得に失敗しました"},
    {"err_ports_file", "ファイル %s にポートアーカイブの一覧が見つかりませんでした"},
    {"err_ports_makefile", "展開したポートアーカイブにファイル %s/Makefile が見つかりません。"},
    {"err_ports_no_template", "構成ファイルのテンプレート %s が見つかりません。"},
    {"err_port_bad_option", "予期しないオプション値です：%s"},
    {"err_port_idx", "製品のポートの説明をポートインデックスに追加できませんでした："},
    {"err_port_inst", "ポート %s からのパッケージのインストール中にエラーが発生しました。"},
    {"err_port_inst_exec", "ポート %s からパッケージをインストールするコマンドの実行に失敗しました。"},
    {"err_port_makefile", "ポート %s に Makefile が見つかりませんでした"},
    {"err_port_mk_options", "ポート %s のオプションファイルに書き込めません："},
    {"err_port_mk_options_file", "オプションファイル %s を作成できません"},
    {"err_post_actions_failed", "インストールの POST アクションの実行中にエラーが発生しました（詳しくはログを参照してください）。"},
    {"err_prep_actions_failed", "インストールの PREP アクションの実行中にエラーが発生しました（詳しくはログを参照してください）。インストールはロールバックされました。"},
    {"err_prep_group", "パッケージの依存関係に問題があるため、要求されたパッケージをインストールできません。"},
    {"err_prodpkg_read", "製品パッケージの情報の読み取りに失敗しました。"},
    {"err_prodports_install", "製品のポートのインストールに失敗しました："},
    {"err_prod_keypkg", "ファイル %s に製品のキーパッケージの一覧が見つかりませんでした"},
    {"err_pupgr_no_port", "portupgrade ユーティリティのポートが見つかりませんでした。"},
    {"err_pupgr_port_old",
     "システムにあるポートコレクションは古くなっています。\n"
     "このコレクションが提供する portupgrade ユーティリティのバージョンは %s ですが、製品のインストールにはバージョン %s 以降が必要です。"},
    {"err_radiogroup_multiselect", "コンポーネント %s と %s は同じラジオグループに属しているため、同時に選択することはできません。"},
    {"err_rcfile_open", "インストーラの構成ファイル %s を読み取れません。"},
    {"err_rc_eqsign",
     "'%s'。\n"
     "等号（=）がありません。\n"
     "すべての行は 'parameter_name=parameter_value' の形式である必要があります。"},
    {"err_rc_line",
     "'%s'\n"
     "すべての行は 'parameter_name=parameter_value' の形式である必要があります。"},
    {"err_rc_param", "rc ファイルに不明なパラメータがあります。"},
    {"err_rc_syntax", "Quarn インストーラの構成ファイルに構文エラーがあります："},
    {"err_rc_value",
     "'%s' - パラメータ値がありません。\n"
     "すべての行は 'parameter_name=parameter_value' の形式である必要があります。"},
    {"err_regexp_nomem", "正規表現を使用した検索中に、システムのメモリが不足しました。"},
    {"err_regexp_nomem2", "正規表現を使用した検索の実行中に、システムのメモリが不足しました。"},
    {"err_relid_relready", "インストール中に --select-release-id オプションを 2 回使用することはできません。"},
    {"err_rel_nocurrent",
     "ID '%s' の製品の現在インストールされているバージョンは、ダウンロードサイトから入手できなくなりました。\n"
     "ソフトウェアのアップデートを受け取るには、次に利用可能な製品バージョンにアップグレードしてください。"},
    {"err_rel_notfound",
     "指定したリリースバージョンはサーバにありません。\n"
     "利用可能なリリースバージョンを確認するには、--show-releases オプションを指定して Quarn インストーラユーティリティを実行してください。"},
    {"err_rel_notsuit",
     "指定したリリースバージョンをインストールできません。\n"
     "より新しい製品バージョンがシステムに既にインストールされています。"},
    {"err_rel_notsupp", "選択したリリースバージョンは、ご使用のオペレーティングシステムでは利用できません。"},
    {"err_rename", "ファイル %s の名前を %s に変更することはできません。%s"},
    {"err_repodata_badcond", "repodata リポジトリ '%s' にエラーがあります：依存関係の説明に不明な条件 '%s' があります。"},
    {"err_repodata_badnumber", "ファイル %s の数値の形式が無効です（%s）。"},
    {"err_repodata_depname",
     "repodata リポジトリ '%s' にエラーがあります。\n"
     "依存関係の名前がありません。"},
    {"err_repodata_sync", "repodata 構成ファイル %s と %s に含まれるパッケージの一覧が一致しません。"},
    {"err_repodata_sync2", "repodata 構成ファイル %s と %s に含まれるパッケージの一覧が一致しません。"},
    {"err_retry_arg", "--download-retry-count オプションの引数が正しくありません：正の整数を指定してください"},
    {"err_rmdir", "ディレクトリ %s を削除できません。%s"},
    {"err_rmfile1", "ファイル %s を削除できません。%s はディレクトリです。"},
    {"err_rmfile2", "ファイル %s を削除できません。%s"},
    {"err_rmhold", "パッケージ %s は削除しないようシステムに指示されているため、削除できません。"},
    {"err_rpmdb_open", "RPM データベースを開けませんでした。"},
    {"err_rpmtrans_check",
     "パッケージのインストールに失敗しました：\n"
     "Quarn インストーラはパッケージの依存関係を解決できませんでした。"},
    {"err_rpmtrans_err", "パッケージのインストール中にエラーが発生しました。"},
    {"err_rpmtrans_failed", "パッケージのインストール中にエラーが発生しました。"},
    {"err_rpmtrans_fork",
     "RPM トランザクションを実行できません。\n"
     "fork 操作の実行に失敗しました：%s"},
    {"err_rpmtrans_noblock",
     "RPM トランザクションを実行できません。\n"
     "パイプを非ブロッキングモードに切り替えられませんでした：\n"
     "%s"},
    {"err_rpmtrans_pipe",
     "RPM トランザクションを実行できません。\n"
     "パイプの作成に失敗しました：%s"},
    {"err_rpmtrans_read",
     "RPM トランザクションの実行中にエラーが発生しました：\n"
     "パイプからの読み取りに失敗しました。"},
    {"err_rpmtrans_sig",
     "RPM トランザクションの実行中にエラーが発生しました：\n"
     "システムから処理されないシグナルを受信しました。"},
    {"err_rpm_info_brief",
     "システムにインストールされているパッケージの情報を取得できません：\n"
     "rpm ユーティリティの出力の読み取りに失敗しました。"},
    {"err_rpm_info_full", "システムにインストールされているパッケージの詳細情報を取得できません："},
    {"err_rpm_info_full_read",
     "システムにインストールされているパッケージの詳細情報を取得できません：\n"
     "rpm ユーティリティの出力を開けませんでした。"},
    {"err_rpm_info_full_read_done",
     "システムにインストールされているパッケージの詳細情報を取得できません：\n"
     "rpm ユーティリティの出力の読み取りに失敗しました。"},
    {"err_rpm_read_config", "RPM ライブラリの初期化に失敗しました。"},
    {"err_selfupg_avail_ver_too_low", "ダウンロードしたバージョン %s は、選択した製品のインストールに適していません。"},
    {"err_self_upgrade_failed", "Quarn インストーラの最新バージョンを取得できません。"},
    {"err_self_upgrade_no_md5sum", "新しい Quarn インストーラのバイナリの MD5 サムをダウンロードできません。"},
    {"err_show_pkglist", "パッケージの一覧を表示できません。"},
    {"err_spsepval",
     "行 '%s' に構文エラーがあります：\n"
     "値は空白で区切る必要があります。"},
    {"err_srclist_backup", "ファイル %s のバックアップに失敗しました："},
    {"err_srclist_restore", "ファイル %s をバックアップから復元できません："},
    {"err_srcs_empty", "パッケージのダウンロード元が指定されていないため、パッケージを取得できません。"},
    {"err_src_args", "追加ソースの指定が正しくありません：'%s'"},
    {"err_src_priority",
     "--add-source オプションを使用した追加ソースの指定が正しくありません。\n"
     "優先度は 1～999 の範囲で指定してください。"},
    {"err_src_xmlblist", "オプション --enable-xml-output と --show-os-list を同時に使用することはできません。"},
    {"err_ssl_strong_recomended",
     "警告：管理者パスワードが第三者に傍受されないように、ウェブベースの\n"
     "インストールウィザードにはセキュリティ保護された接続で接続することをお勧めします。\n"
     "そのためには、次のコマンドを実行してください：\n"
     "installer_file_name --web-interface --ssl-cert\n"
     "/root/my_server_cert.pem（/root/my_server_cert.pem は、Quarn への接続の\n"
     "保護に使用する SSL 証明書ファイルへのパスです）。\n"
     "この証明書は、認証局から購入した有効な SSL 証明書か、\n"
     "自己署名 SSL 証明書である必要があります。\n"
     "セキュリティ上のリスクを理解したうえで、セキュリティ保護された接続を使用しない場合は、\n"
     "次のコマンドを実行してください：installer_file_name --web-interface --without-ssl\n"},
    {"err_std_fn_not_match_re", "パッケージのファイル名 %s が正しくありません。"},
    {"err_stopped_by_user", "ユーザの要求によりインストールが停止されました。"},
    {"err_sysarch", "システムのアーキテクチャタイプの検出に失敗しました。"},
    {"err_syscache_open", "ファイル %s を開けませんでした。"},
    {"err_syscache_read", "ファイル %s からパッケージの説明を読み取れませんでした。"},
    {"err_sysconf_init", "内部エラー：関数の呼び出し順序が正しくありません。"},
    {"err_sysports_install", "システムのポートコレクションのインストールに失敗しました："},
    {"err_sysrelease", "システムのリリース番号の検出に失敗しました。"},
    {"err_sysrelease2", "システムのリリース番号の検出に失敗しました。"},
    {"err_timezone_not_configured",
     "システムに /etc/localtime ファイルがありません。\n"
     "root として tzsetup を実行し、タイムゾーンを設定してください"},
    {"err_tmp_portsdir", "一時ディレクトリの作成に失敗しました。"},
    {"err_unable_to_satisfy_version",
     "必要なバージョン '%s' がサーバに見つかりませんでした。\n"
     "ダウンロードサイトの構成エラーが原因である可能性があります。"},
    {"err_undef_wmode", "main、348 行で内部エラーが発生しました：不明な動作モードです。"},
    {"err_ungzip_repodata_filelist", "ファイル %s を展開できません："},
    {"err_ungzip_repodata_primary", "ファイル %s を展開できません："},
    {"err_unkn_arg",
     "コマンドラインの解析エラー：オプションの後に引数を指定することはできません。\n"
     "最後のオプションの後に以下の引数が見つかりました：\n"},
    {"err_unkn_comp_status", "製品コンポーネントに不明なコードが割り当てられました。"},
    {"err_unkn_option", "不明なオプションが指定されています。"},
    {"err_unkn_pkgsys", "main、144 行で内部エラーが発生しました：不明なパッケージシステムです。"},
    {"err_unkn_pkgtype", "Installer、251 行で内部エラーが発生しました：不明なパッケージタイプです。"},
    {"err_unlock_failed", "ファイル %s のロックを解除できません。%s"},
    {"err_unpack_noports", "ポートアーカイブファイル %s に 'ports' ディレクトリが含まれていません。"},
    {"err_unpack_ports", "ポートアーカイブファイル %s の展開に失敗しました："},
    {"err_up2date_configure_failed", "up2date ユーティリティの構成に失敗しました。"},
    {"err_user_lost", "Ctrl + D を押したため、セッションが終了しました。"},
    {"err_util_exec", "%s ユーティリティの実行中にエラーが発生しました。"},
    {"err_vendor_define", "オペレーティングシステムの種類を判別できません。"},
    {"err_yum_not_found", "Yum ユーティリティがシステムにインストールされていません。"},
    {"err_yum_no_repos", "有効な Yum リポジトリがありません。インストールできません。"},
    {"err_yum_version_unsupported",
     "サポートしていないバージョンの Yum が検出されました（3.2.22 以上が必要です）。\n"
     "インストールを中止します。\n"
     "システムに最新のアップデートをインストールしてから、もう一度お試しください。"},
    {"err_zypper_not_found", "Zypper ユーティリティがシステムにインストールされていません。"},
    {"err_zypper_version_unsupported",
     "サポートしていないバージョンの Zypper が検出されました（0.11.6 以上が必要です）。\n"
     "インストールを中止します"},
    {"param_password_contains_invalid_characters", "指定したパスワードにサポートされていない記号が含まれています。"},
    {"param_password_policy_not_valid", "指定したパスワードは無効です。"},
    {"param_password_policy_too_long", "指定したパスワードは長すぎるため、パスワードポリシーの要件を満たしていません。"},
    {"param_password_policy_too_short", "指定したパスワードは短すぎるため、パスワードポリシーの要件を満たしていません。"},
    {"param_password_policy_too_simple", "指定したパスワードは十分に複雑でないため、パスワードポリシーの要件を満たしていません。"},
    {"param_password_too_long", "指定したパスワードが長すぎます。パスワードは %s 文字以下にしてください。"},
    {"param_password_too_short", "指定したパスワードが短すぎます。パスワードは %s 文字以上にしてください。"},
    {"param_password_validation_failed", "不明な理由により、指定したパスワードを検証できませんでした。"},
    {"param_path_contains_invalid_characters", "指定したパスにサポートされていない文字が含まれています。使用できるのはラテン文字だけです。"},
    {"param_path_not_directory", "指定したパスはディレクトリではありません。"},
    {"param_path_not_exists", "指定したパスは存在しません。"},
    {"param_path_not_full", "指定したパスは完全なパスではありません。完全なパスを指定してください。"},
    {"param_path_not_valid", "指定したパスは無効です。"},
};

}  // namespace

// Has external linkage, unlike the table, which the unnamed namespace keeps private so that the
// short name rows cannot clash with one in another source file. The store arrives by reference, so
// the texts go into the caller's own object and nothing is returned. A new text needs only a new
// row above, with no change here.
void fillCatalogErrors_ja_JP(Messages::messages_rep& rep) {
    // The call passes no count and the table has no end marker, so the length has to come from the
    // array type itself. Keep rows a real array with its size deduced from the initialiser;
    // turning it into a pointer would lose the number of rows.
    assignMessages(rep, rows);
}
