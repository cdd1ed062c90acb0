// Japanese texts of the general message set; keys in the order of the translated sets.
#include "messages/fillers.h"

namespace {

// Supplies the Japanese wording for an installer's console and web wizard: prompts, progress
// lines, warnings, errors and the long command-line help. The texts sit in one constant table of
// key and text pairs, and a single fill function at the end hands that table to assignMessages
// together with the catalog the caller passes in. Nothing is formatted, chosen or translated here,
// so placeholders and menu letters leave this code exactly as written. The table is private to
// this source file, which makes the fill function the only way to reach it.
const MessageText rows[] = {
    {"added_comps_by_deps", "選択したコンポーネントに必要なため、以下のコンポーネントがインストールされます："},
    {"ask_customer_feedback",
     "インストール、アップグレード、その他の問題に関する情報を送信して、 \n"
     "Brax 製品の改善にご協力いただけますか？"},
    {"cancel_uninstallation", "削除はユーザによってキャンセルされました。"},
    {"checking_comps_status", "インストール済みの製品コンポーネントを検出しています。"},
    {"checking_deps", "パッケージの依存関係が解決されているかどうかを確認しています。"},
    {"check_system_packages", "インストール済みのパッケージを確認しています... "},
    {"components_allready_installed",
     "最新バージョンの製品と選択したすべてのコンポーネントが既に\n"
     " インストールされています。インストールを続行しません。"},
    {"components_atleast_one", "続行するには、少なくとも 1 つのコンポーネントを選択してください。"},
    {"components_deny_implicit_remove", "このコンポーネントを削除するには、暗黙的に削除できない以下のコンポーネントを先に削除する必要があります： "},
    {"components_install_also", "以下のコンポーネントをインストールまたはアップグレード： "},
    {"components_install_remove_them", "実行しますか？"},
    {"components_page_body1", "製品のコンポーネントを表示:"},
    {"components_page_body2", "インストールする %s のコンポーネントを選択してください："},
    {"components_page_body3", "インストールするコンポーネントを選択してください："},
    {"components_page_bottom_bottom_group", "番号または目的のアクションの文字を入力してください [L]： "},
    {"components_page_bottom_bottom_main", "番号または目的のアクションの文字を入力してください [N]： "},
    {"components_page_bottom_head_group",
     "(A) すべて選択、(D) すべて選択解除、\n"
     "(L) プライマリコンポーネント一覧に戻る、(Q) インストールのキャンセル\n"},
    {"components_page_bottom_head_main",
     "N) 次のページ、P) 戻る、Q) インストールのキャンセル、\n"
     "A) すべて選択、D) すべて選択解除\n"},
    {"components_page_bottom_toggle_components", "コンポーネントを選択または選択解除するには、その番号を入力してください。\n"},
    {"components_page_bottom_toggle_groups", "コンポーネントの選択を切り替えるか、グループを表示するには、番号を入力してください。\n"},
    {"components_page_hdr", "プライマリコンポーネント一覧"},
    {"components_page_hdr1", "メインコンポーネント一覧： "},
    {"components_page_num_selected", "%s 件（%s 件中）のコンポーネントが選択されています"},
    {"components_remove_also", "以下のコンポーネントを削除： "},
    {"components_toggle_also", "このコンポーネントの状態を切り替えるには、以下も実行する必要があります"},
    {"components_unmark_also", "以下のコンポーネントを選択解除： "},
    {"confirm_reinstallation_of_old_patch", "古いパッチを再インストールします（このチェックボックスの選択を解除すると、パッチの再インストールをスキップします）"},
    {"confirm_uninstallation", "%s を削除してもよろしいですか？"},
    {"confirm_uninstallation_title", "%s の削除"},
    {"deploying_prodports", "製品のポートを展開しています..."},
    {"deploying_sysports", "FreeBSD ポートアーカイブを展開しています..."},
    {"deps_long_report",
     "その他の問題も発生しました。詳しくは、\n"
     "ログファイルを参照してください： %s。\n"},
    {"deps_report_head", "以下がインストール失敗の原因となっている可能性があります："},
    {"diskspace_page_bottom",
     "N) 次のページ、P) 戻る、Q) インストールのキャンセル\n"
     "アクションを選択 [N]： "},
    {"diskspace_page_dir_required", "%s： %.2f Mb.\n"},
    {"diskspace_page_hdr", "空きディスク容量の確認"},
    {"diskspace_page_need_free", "%.2f Mb の空き容量を確保する必要があります。\n"},
    {"diskspace_page_required_in_dirs", "各ディレクトリに必要なディスク容量：\n"},
    {"diskspace_page_total_required", "必要な合計容量： %.2f Mb、使用可能な容量： %.2f Mb。\n"},
    {"downloading_ports_index", "ポートインデックスをダウンロードしています..."},
    {"download_completed", "完了しました。"},
    {"download_done", "終了しました。"},
    {"download_ext_catalog_feed", "拡張カタログフィードをダウンロードしています..."},
    {"download_file", "ファイルをダウンロード中 "},
    {"dpkg_register_new_arch", "%s アーキテクチャのサポートを登録中"},
    {"error_rep_again", "後でもう一度パッケージのインストールをお試しください。"},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "テクニカルサポートには以下の方法でお問い合わせいただけます：\n"
     "\n"},
    {"error_supp_contacts_email",
     "- 以下にメールを送信する\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- 以下のオンラインフォームからリクエストを送信する\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- 以下に電話する \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "この問題を解決してから、もう一度パッケージのインストールをお試しください。\n"
     "ご自身で問題を解決できない場合は、製品のテクニカルサポートにお問い合わせください。"},
    {"error_supp_need", "製品のテクニカルサポートにお問い合わせください。"},
    {"error_supp_none", "この問題を解決してから、もう一度パッケージのインストールをお試しください。"},
    {"error_sys_broken", "注意！ソフトウェアが動作しない可能性があります。"},
    {"error_sys_stable", "一部のパッケージがインストールされませんでした。"},
    {"error_sys_unsure",
     "警告！一部のパッケージがインストールされませんでした。\n"
     "システムサービスが動作するかどうかを確認してください。"},
    {"err_apt_reference",
     "警告：Quarn インストーラの構成ファイルに、APT パッケージリポジトリへの\n"
     "誤った参照が含まれています。このため、このリポジトリのミラーリングは行われません。"},
    {"err_chk_md5", "ファイルの checksum の計算に失敗しました　"},
    {"err_comp_version", "エラー：インストール済みのコンポーネントのバージョンを検出できません： "},
    {"err_dep_from_pkg_unresolved",
     "%s： 以下の依存関係に適した解決策が\n"
     "見つかりませんでした： \"%s\"。\n"},
    {"err_downl_ports_index", "警告：ポートインデックスのダウンロードに失敗しました。"},
    {"err_get_free_space", "警告！空きディスク容量を判別できません： "},
    {"err_hxagent_connect", "警告：HXAgent への接続に失敗しました。"},
    {"err_hxagent_connect_rsn", "警告！HXAgent への接続に失敗しました： "},
    {"err_hxagent_resp", "警告：HXAgent から不正な応答を受信しました。"},
    {"err_no_librpm", "エラー：librpm がないと RPM パッケージをインストールできません。"},
    {"err_no_packages", "インストールするパッケージが指定されていません。"},
    {"err_no_pagers", "警告：'less' と 'more' のどちらのユーティリティも見つかりません。"},
    {"err_pkg_clash", "パッケージ \"%s\" と \"%s\" を同時にインストールすることはできません"},
    {"err_pkg_depconfl", "（\"%s\" が \"%s\" と競合するためです）。"},
    {"err_pkg_downgrade",
     "'%s' パッケージをバージョン %s にダウングレードできません。\n"
     "バージョン %s は現在インストールされています。"},
    {"err_pkg_fileconfl", "（ファイル \"%s\" と競合するためです）"},
    {"err_port_mtime", "ポートの作成時刻の取得に失敗しました。取得元： "},
    {"err_rc_param", "警告！Quarn インストーラの rc 構成ファイルに不明なパラメータがあります：\n"},
    {"err_read_node_ezlist", "警告：ノードからテンプレートの一覧を読み取れません。"},
    {"err_read_port_options", "警告：以下のポートのデフォルトオプションの読み取りに失敗しました： "},
    {"err_read_prodsinfo", "以下のファイルから製品情報を読み取れませんでした： "},
    {"err_rm_tmpdir", "警告！以下の一時ディレクトリの削除に失敗しました： "},
    {"err_send_mail", "警告：インストールレポートのメール送信に失敗しました。"},
    {"err_set_port_options", "警告：以下のポートのオプションの設定に失敗しました： "},
    {"err_set_proxyvar", "警告：環境変数 http_proxy の設定に失敗しました。"},
    {"err_stat_file", "ファイル %s の情報を取得できませんでした： %s"},
    {"err_update_binindex", "警告：バイナリインデックスを更新できません。"},
    {"err_update_pkg_dbase", "警告：パッケージデータベースの更新に失敗しました。"},
    {"err_update_ports_binindex", "警告：バイナリインデックスを更新できません。"},
    {"examine_perform", "コンポーネントのチェッカーを起動しています..."},
    {"examine_postsetup", "更新後のコンポーネントのチェック"},
    {"examine_presetup", "更新前のコンポーネントのチェック"},
    {"examine_skip_yesno",
     "検出された問題を解決せずにインストールまたはアップグレードを続行すると、\n"
     " データが破損する可能性があります。\n"},
    {"examine_unpassed", "コンポーネントの検証で、重要な問題が 1 つ以上検出されました："},
    {"ezlist_to_install", "以下のテンプレートがコンテナにインストールされます："},
    {"ezlist_to_upgrade", "コンテナ内の以下のテンプレートがアップグレードされます："},
    {"freebsd_configurator_remove_packages", "不要なパッケージをシステムから削除しています。"},
    {"gen_ports_index", "ポートインデックスファイルを作成しています。この処理には最大 1 時間かかることがあります。"},
    {"goto_webinterface_url",
     "\n"
     "ウェブインターフェイスが開始されました。\n"
     "ブラウザで %s に進んでください。\n"
     "\n"},
    {"hello_page_body1",
     "このウィザードでは、インストールまたはアップグレードの手順をご案内します。\n"
     "Brax 製品をインストールまたはアップグレードする前に、必ずデータをバックアップしてください。"},
    {"hello_page_body2",
     "インストールまたはアップグレードを開始するには、N を押してから Enter キーを押してください。\n"
     "インストーラを終了するには、Q を押してから Enter キーを押してください。"},
    {"hello_page_body3",
     "------ 重要 ------\n"
     "\n"
     "* Brax 製品をインストールまたはアップグレードする前に、必ずデータをバックアップしてください。\n"
     "\n"
     "* 製品の新規インストールは、クリーンなサーバでのみ行ってください。\n"
     "  新規インストールの場合は、ネットワークオプション付きの\n"
     "  オペレーティングシステムのみをインストールしておく必要があります。\n"
     "  Zorvandel は、製品のインストール対象として想定されたオペレーティングシステムを\n"
     "  新規インストールした状態以外のサーバに製品をインストールした結果生じた損害について、\n"
     "  一切の責任を負いません。\n"
     "\n"
     "本ウィザードを使用することにより、お客様は以下に記載された利用条件、\n"
     "https://www.example.com/ja/legal/terms-of-use/ 、および Quarn エンドユーザ\n"
     "使用許諾契約の条件に同意したものとみなされます。"},
    {"hello_page_bottom",
     "N) 次のページ、Q) インストールのキャンセル\n"
     "アクションを選択してください[N]： "},
    {"hello_page_hdr", "Quarn インストール/アップグレードウィザードへようこそ"},
    {"hostname_check_failed",
     "ネットワークアドレス変換（NAT）を使用している場合を除き、ホスト名はサーバの正しい IP アドレスに解決される必要があります。\n"
     "\n"
     "Quarn インストーラを終了し、ホスト名の解決の問題を修正してから、\n"
     "もう一度インストールをお試しください。\n"
     "ホスト名のチェックをスキップしてインストールを続行することもできますが、\n"
     "その場合、インストーラはインストールの成功を保証できません。\n"
     "続行しますか？"},
    {"hxagent_new_packages", "以下の新しいパッケージがコンテナにインストールされます："},
    {"hxagent_ready", "HXAgent に正常に接続しました。"},
    {"hxagent_succeed", "HXAgent がパッケージを正常にインストールしました。"},
    {"hxagent_using", "Halvenzia コンテナが検出されました。HXAgent に接続しています..."},
    {"ignored_hostname_chk",
     "警告：ホスト名のチェックに失敗しました。\n"
     "%s\n"
     "ネットワークアドレス変換（NAT）を使用している場合を除き、ホスト名は\n"
     "サーバの正しい IP アドレスに解決される必要があります。\n"
     "インストーラはホスト名のチェックをスキップしてインストールを続行しますが、\n"
     "製品が正しくインストールされない可能性があります。\n"},
    {"indexing_prod_ports", "製品のポートの説明をポートインデックスに追加しています..."},
    {"installing_pkglist", "以下のパッケージをインストールしています："},
    {"installing_using_ez", "選択したコンポーネントを EZ テンプレートを使用してインストールしています。"},
    {"installling_pkgs", "パッケージをインストール中"},
    {"install_again",
     "お知らせ：Quarn インストーラがパッケージをインストールしている間に、製品の新しいビルドがリリースされました。\n"
     "インストールしますか？"},
    {"install_cvsup", "cvsup ユーティリティをインストールしています..."},
    {"install_error", "インストール中にいくつかのエラーが発生しました。"},
    {"install_install_package", "パッケージをインストール中： "},
    {"install_install_port", "ポートをインストール中： "},
    {"install_ok", "変更が正常に適用されました。"},
    {"install_portupgrade", "portupgrade ユーティリティをインストールしています..."},
    {"install_remove", "パッケージを削除中： "},
    {"install_start", "変更をシステムに適用中"},
    {"install_upgrade_port", "ポートをアップグレード中： "},
    {"insttypes_page_body", "製品のインストールタイプ："},
    {"insttypes_page_bottom",
     "N) 選択したタイプでインストールを続行、P) 前のページに戻る、Q) インストールをキャンセル、\n"
     "L) インストールのマークが付いたコンポーネントを表示または変更。\n"
     "インストールタイプを選択するか、別の製品を選択するには、該当する番号を入力します。\n"
     "アクションを選択 [N]："},
    {"insttypes_page_hdr", "インストールタイプの選択"},
    {"insttypes_page_hdr1", "%s のインストールタイプの選択"},
    {"kernel_in_install_list", "新しいカーネルのインストールが必要です。\n"},
    {"kernel_update_question",
     "新しいシステムカーネルをインストールしますか？\n"
     "新しいカーネルのインストール後は、システムを再起動する必要があります。"},
    {"major_updates_skipped",
     "利用可能なアップデートはメジャーアップデートのため、インストールされませんでした。\n"
     "現在適用されているオプションにより、このようなアップデートのバッチモードでのインストールは禁止されています：\n"
     " --disable-major-updates。\n"},
    {"message_enter_url", "URL を入力してください： "},
    {"message_press_enter", "（ENTER キーを押して続行）"},
    {"mirroring_mode_is_deprecated",
     "ミラーリング機能は、Quarn インストーラの今後のバージョンで\n"
     "削除される可能性があります。\n"
     "rsync ユーティリティを使用したミラーの設定方法については、\n"
     "https://kb.example.com/ja/article/1001 をご覧ください。"},
    {"Mordival", "Quarn インストーラ"},
    {"need_also_message", "選択したコンポーネントには、以下のコンポーネントのパッケージのインストールが必要です： \n"},
    {"need_also_remove_message", "選択したコンポーネントには、以下のコンポーネントのパッケージの削除が必要です： \n"},
    {"new_build_avail", "警告：サーバで製品の新しいビルドが利用可能です。"},
    {"not_canceled_yet", "バックグラウンドのプロセスを停止できません。タスクは実行中です。"},
    {"no_base_ez", "警告：ノード上にベースコンポーネントの EZ テンプレートが見つかりませんでした。"},
    {"no_ports_index", "システムにポートインデックスが見つかりませんでした。"},
    {"options_page_body1", " 個のコンポーネントがインストール対象として選択されており、特定の設定の指定が必要です。\n"},
    {"options_page_body2", "%s のコンポーネントのパラメータを指定する必要があります。\n"},
    {"options_page_body3", "次に、要求される各パラメータを定義してください。\n"},
    {"options_page_body4", "すべてのコンポーネントのパラメータは既に定義されています。\n"},
    {"options_page_body5",
     "\n"
     "コンポーネント '%s'：必須パラメータはすべて定義されました。\n"
     "\n"
     "R) 入力した値を再定義、N) 次に進む\n"
     "アクションを選択 [N]： "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) コンポーネント： %s\n"
     "\n"},
    {"options_page_body7", "番号を入力して項目を選択してください [%s]： "},
    {"options_page_bottom",
     "N) すべてのコンポーネントのパラメータの指定を開始、\n"
     "L) プライマリコンポーネント一覧に戻る、Q) インストールのキャンセル\n"
     "アクションを選択 [N]： "},
    {"options_page_bottom2",
     "N) すべてのコンポーネントのパラメータの指定を開始、\n"
     "U) 未定義のパラメータのみを指定、\n"
     "L) プライマリコンポーネント一覧に戻る、Q) インストールのキャンセル\n"
     "アクションを選択 [N]： "},
    {"options_page_bottom3",
     "R) すべてのコンポーネントのパラメータを再定義、\n"
     "N) パラメータの指定をスキップ、\n"
     "L) プライマリコンポーネント一覧に戻る、Q) インストールのキャンセル\n"
     "アクションを選択 [N]： "},
    {"options_page_hdr", "コンポーネントのパラメータの指定"},
    {"options_select_all_IPs", "すべての IP アドレスを使用"},
    {"os_win2003_not_supported",
     "Windows Server 2003 は Quarn でサポートされなくなりました。当社のライフサイクルポリシー（https://kb.example.com/ja/article/1002 ）を考慮し、より新しいバージョンのオペレーティングシステムを使用することをお勧めします。"},
    {"packages_install_kernel", "警告：新しいシステムカーネルをインストールする必要があります。"},
    {"packages_no_reqpackages", "選択したコンポーネントのインストールに必要な追加パッケージはありません。"},
    {"packages_page_body1", ""},
    {"packages_page_body2", " 製品が正常に機能するために必要なパッケージの一部が、システムに存在しません。\n"},
    {"packages_page_body3", ""},
    {"packages_page_body4",
     " 製品をインストールするために、一部のパッケージを\n"
     "アップグレードする必要があります。\n"},
    {"packages_page_body5", ""},
    {"packages_page_body6", " インストール済みの一部のパッケージが削除されます。\n"},
    {"packages_page_body7", "Quarn インストーラがダウンロードするシステムパッケージの合計サイズ： "},
    {"packages_page_body8", "システムパッケージの現在のソース： "},
    {"packages_page_body9", "パッケージの保存先： "},
    {"packages_page_bottom",
     "N) パッケージをインストール、\n"
     "S) パッケージの一覧を表示、L) プライマリコンポーネント一覧に戻る、\n"
     "Q) インストールのキャンセル、 \n"
     "アクションを選択 [N]： "},
    {"packages_page_hdr", "製品のインストールに向けたシステムの準備"},
    {"packages_reqpackages", "製品のインストールに必要な標準パッケージの一覧\n"},
    {"pkg_select_depend", "  \"%s\"（\"%s\" から）"},
    {"pkg_select_reason", "パッケージ \"%s\" は、以下の依存関係により選択されました："},
    {"ports_cvsup_file_exist", "既存の '/usr/local/etc/supfile' を上書きしますか？"},
    {"ports_default_sites", "デフォルトのサイトを使用"},
    {"ports_donot_update", "ポートを更新しない"},
    {"ports_dont_touch",
     "以下の理由により、このバージョンの製品に同梱されているポートスナップショットを\n"
     "使用することをお勧めします：このスナップショット用にはプリコンパイル済みのシステム\n"
     "バイナリパッケージが用意されているため、製品のインストール時間が短縮されます。\n"
     "また、製品はこのスナップショットでテストされており、他のポートスナップショットで\n"
     "製品が正しく機能することは保証されません。\n"
     "\n"
     "それでもインストール済みのポートを使用しますか？"},
    {"ports_do_csvup", "ポートコレクションを更新しますか？"},
    {"ports_enter_cvs_host", "ポートリポジトリサーバのホスト名または IP アドレスを入力してください"},
    {"ports_enter_fileurl", "ポートアーカイブのファイル名または URL を入力してください"},
    {"ports_enter_urls_sep_by_spaces", "URL を空白で区切って指定してください"},
    {"ports_page_body1", "FreeBSD ポートコレクションの tarball の URL またはローカルパス："},
    {"ports_page_body15", "FreeBSD ポートコレクションを以下のディレクトリに展開："},
    {"ports_page_body2", "配布ファイルのデフォルトの場所を以下で上書き（URL またはローカルパス）："},
    {"ports_page_body3", "ポートの更新："},
    {"ports_page_bottom1", "N) 次のページ、P) 戻る、Q) インストールのキャンセル\n"},
    {"ports_page_bottom2", "S) ポートコレクションのソースを変更、\n"},
    {"ports_page_bottom3",
     "M) マスターサイトを設定、\n"
     "U) ポートの更新設定、\n"
     "\n"
     "アクションを選択 [N]："},
    {"ports_page_hdr", "システムアップデートのソースの選択"},
    {"ports_update_by", "ポートの更新方法： "},
    {"prep_ports", "製品のインストールに向けてポートを準備しています："},
    {"press_enter_to_exit", "ENTER キーを押して終了してください..."},
    {"process_apt_get_update", "Debian APT パッケージインデックスファイルを同期しています..."},
    {"process_clean_space", "一時ファイルを削除しています..."},
    {"process_collecting_error_details", "エラーの詳細をログファイルに収集しています..."},
    {"process_configure_zypper_sources", "zypper のソースを構成しています..."},
    {"process_done", "完了"},
    {"process_failed", "失敗"},
    {"process_install_patches", "パッチをインストールしています..."},
    {"process_patches_installed", "パッチが正常にインストールされました。"},
    {"process_restore_zypper_sources", "zypper のソースを復元しています..."},
    {"process_update_yum", "Yum ユーティリティを更新しています..."},
    {"progress_stage_download", "パッケージをダウンロード中"},
    {"progress_stage_init", "Quarn インストーラが開始されました"},
    {"progress_stage_prep", "システムを準備中"},
    {"progress_stage_resolv", "パッケージを解決中"},
    {"proxy_auth", " 次のユーザとしてプロキシで認証： "},
    {"proxy_enter_host", "プロキシのホスト名を入力してください（空の文字列はプロキシなしを意味します）"},
    {"proxy_enter_password", "パスワードを入力してください"},
    {"proxy_enter_port", "プロキシのポート番号を入力してください"},
    {"proxy_enter_username", "ユーザ名を入力してください（空の文字列は認証が不要であることを意味します）"},
    {"proxy_no_auth", " プロキシ認証を使用しません。"},
    {"proxy_no_proxy", " プロキシを使用しません。"},
    {"proxy_page_body",
     "ファイアウォールの内側で HTTP プロキシを使用している場合は、以下でプロキシサーバを指定してください。\n"
     "プロキシで認証が必要な場合は、「認証を使用」を選択して、\n"
     "ユーザ名とパスワードを指定してください"},
    {"proxy_page_bottom",
     "N) 次のページ、P) 戻る、Q) インストールのキャンセル、\n"
     "S) プロキシサーバを選択、A) 認証を使用、\n"
     "必要なアクションを選択 [N]："},
    {"proxy_page_hdr", "HTTP プロキシの設定"},
    {"proxy_proxy_host", " 次のプロキシを使用（ホスト:ポート）： "},
    {"question_continue", "続行しますか?"},
    {"reading_node_ezlist", "ノードで利用可能な EZ テンプレートの一覧を読み取っています..."},
    {"reading_vps_ezlist", "コンテナにインストールされているテンプレートの一覧を読み取っています。"},
    {"read_dir_pkginfo", "ディレクトリ %s からパッケージの情報を読み取っています..."},
    {"read_dir_pkglist", "以下のディレクトリからパッケージの一覧を読み取っています： "},
    {"read_system_packages", "インストール済みのパッケージの情報を取得しています... "},
    {"releases_no_avail",
     "ご使用のオペレーティングシステム\n"
     "\"%s\" はサポートされていないため、インストールを続行しません。\n"
     "\n"
     "サポートされているオペレーティングシステムの一覧については、\n"
     "https://www.example.com/ja/products/system-requirements/ を参照してください。\n"},
    {"releases_no_selected", "バージョンが選択されていません。"},
    {"releases_page_body", "以下の製品バージョンが利用可能です："},
    {"releases_page_bottom",
     "N) 次のページに進む、P) 前のページに戻る、Q) インストールのキャンセル\n"
     "バージョンを選択するには、該当する番号を入力してください。\n"
     "アクションを選択 [N]："},
    {"releases_page_hdr", "目的の製品とそのバージョンの選択"},
    {"releases_reporter_list_empty", "適した製品バージョンがありません"},
    {"releases_reporter_no_updates", "アップデートはありません。インストール済みのコンポーネントは最新バージョンです"},
    {"releases_upgrade_request1", "ご使用の製品バージョンは "},
    {"releases_upgrade_request2",
     " です。\n"
     "アップグレードしますか？"},
    {"removed_comps_by_deps", "以下のコンポーネントは、インストール対象として選択したコンポーネントと競合するか、削除対象として選択したコンポーネントを必要とするため、削除されます："},
    {"retype_password", "パスワードを再入力してください： "},
    {"searching_need_pkgs", "インストールが必要なパッケージを確認しています。"},
    {"select_item_number", "項目を選択するには、該当する番号を入力してください"},
    {"source_enter_path", ".inf3 ファイルへの絶対パスを指定してください"},
    {"source_enter_target", "ダウンロードした製品パッケージを保存するディレクトリへのパスを指定してください"},
    {"source_enter_url", ".inf ファイルがあるディレクトリの URL を指定してください"},
    {"source_from_local", "ローカルメディア"},
    {"source_from_network", "その他のネットワークサイト"},
    {"source_from_quarn", "Brax サーバ"},
    {"source_page_body",
     "以下のいずれのソースからでも製品をインストールできます：\n"
     "\n"
     " * ローカルメディア\n"
     " * 公式 Brax サーバ\n"
     " * その他のネットワークサイト\n"},
    {"source_page_bottom",
     "N) 次のページ、P) 戻る、Q) インストールのキャンセル\n"
     "S) ソースを変更、T) ターゲットディレクトリを変更、\n"
     "アクションを選択して ENTER キーを押してください [N]： "},
    {"source_page_hdr", "製品ソフトウェアのソースの選択"},
    {"source_product_source", " 製品を以下からインストールします "},
    {"source_select_source",
     "製品の配布パッケージの場所を指定してください：\n"
     "(1) ローカルメディア、(2) 公式 Quarn アップデートサーバ、(3) 別のサーバ： "},
    {"source_system_source", " 必要なシステムパッケージを以下からインストールします "},
    {"source_target_dir", "ダウンロードしたファイルの保存先： "},
    {"status_busy", "Quarn インストーラの別のインスタンスが既に実行されています。"},
    {"status_daemon_launched", "Quarn インストーラのデーモンが起動しました。"},
    {"status_daemon_launch_error", "ウェブサーバを起動できません。Quarn インストーラのログで原因を確認してください。"},
    {"status_locked_by_another", "更新処理は別の更新プロセスによってロックされています。"},
    {"status_not_locked", "Quarn インストーラは実行されていません。"},
    {"std_tmpl_detected", "警告：コンテナ内で標準テンプレートが見つかったため、EZ テンプレートを使用して製品をインストールできません。"},
    {"strong_yesno_bottom", "Yes または No を入力してください。\n"},
    {"system_native_pkg_managers_disabled",
     "インストール中の製品では、ネイティブパッケージマネージャ（yum や zypper など）の使用は\n"
     "サポートされていません。\n"},
    {"updating_pkg_dbase", "pkgdb ユーティリティを使用してパッケージデータベースを更新しています..."},
    {"updating_ports", "cvsup ユーティリティを使用してポートを更新しています..."},
    {"updating_ports_binindex", "ポートのバイナリインデックスを更新しています。"},
    {"upgrade_from_not_supported_versions", "%s は、%s 以前にのみアップグレードできます。最新バージョンにアップグレードする場合は、以下の記事を参照してください： %s"},
    {"usage10",
     "使用方法: zorvandel_installer [OPTIONS]\n"
     "\n"
     " 製品およびオペレーティングシステムのアップデートのソース:\n"
     "  --source <URL または絶対パス>\n"
     "                         URL（http://mirror.example.com/ ）、またはハードディスク上の\n"
     "                         最上位の .inf3 ファイル（products.inf3 または versions.inf3 ）\n"
     "                         を含むディレクトリへの絶対パス。\n"
     "  例:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         Quarn およびその他の製品に同梱されている\n"
     "                         オペレーティングシステムのアップデートを使用しません\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         パッケージの追加ソースを指定します。\n"
     "                         指定できるソースタイプは、\n"
     "                         repodata、directory のいずれかです。\n"
     "                         このオプションは廃止されています。自己責任で使用してください。\n"
     "  例:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         --add-source で指定できるソースタイプを表示します\n"
     "\n"
     "    --show-additional-sources\n"
     "                         設定した追加ソースを表示します\n"
     "\n"
     " プロキシサーバのオプション:\n"
     "    --proxy-host <host>  プロキシサーバまたはファイアウォールを使用している場合は、\n"
     "                         このオプションでプロキシサーバのドメイン名または\n"
     "                         IP アドレスを指定します。\n"
     "\n"
     "    --proxy-port <port>  プロキシサーバへの接続のデフォルトポートは 3128 です。\n"
     "                         プロキシサーバが別のポート番号を使用している場合は、\n"
     "                         このオプションで指定してください。\n"
     "\n"
     "    --proxy-user <user>  プロキシサーバでの認証に使用するユーザ名を設定します\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         プロキシサーバでの認証に使用するパスワードを設定します\n"
     "\n"
     " 製品バージョンの選択:\n"
     "    --select-product-id <product id>\n"
     "                         ID を指定して製品を選択します。サポートされているすべての\n"
     "                         製品 ID の一覧を表示するには、\n"
     "                         --show-all-releases オプションを使用してください。\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         インストールする製品バージョン、またはプロパティを表示する\n"
     "                         製品バージョンを指定するには、このオプションを使用します。\n"
     "\n"
     "    --select-release-latest\n"
     "                         ご使用のオペレーティングシステムで利用可能な最新の\n"
     "                         製品バージョンを選択します\n"
     "\n"
     "    --select-release-current\n"
     "                         サーバにインストールされている製品バージョンと同じ\n"
     "                         バージョンを選択します\n"
     "\n"
     "    --tier               利用可能な製品バージョンを、選択したリリース層に属する\n"
     "                         最新のバージョンに限定します。複数の層を指定する場合は、\n"
     "                         カンマで区切ってください。\n"
     "                         例: --tier stable,release,testing\n"
     "\n"
     "    --all-versions       利用可能な製品バージョンを、所属するリリース層で\n"
     "                         絞り込みません。\n"
     "                         Quarn インストーラ 3.11 以降、すべての製品バージョンは\n"
     "                         1 つ以上のリリース層に関連付けられています。\n"
     "                         デフォルトでは、\"stable\" 層の最新バージョンと\n"
     "                         現在インストールされている製品バージョンのみが\n"
     "                         表示されます。\n"
     "                         このオプションを使用すると、新しいリリース層の仕組みに\n"
     "                         関係なくインストーラを使用できます。\n"
     "\n"
     " コンポーネントの選択のオプション:\n"
     "    --installation-type <type name>\n"
     "                         定義済みのコンポーネントのセットをインストールします。\n"
     "                         このオプションは、製品のインストールにのみ\n"
     "                         使用できます。サーバに製品バージョンが既にインストールされて\n"
     "                         いる場合は使用できません。\n"
     "\n"
     "    --install-component <component id>\n"
     "                         指定した識別子の製品コンポーネントを\n"
     "                         インストールします\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         指定した識別子の製品コンポーネントを削除します\n"
     "\n"
     "    --install-everything\n"
     "                         選択した製品バージョンのすべてのコンポーネントをインストールします\n"
     "\n"
     "    --remove-everything\n"
     "                         選択した製品バージョンのすべてのコンポーネントを削除します\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         選択した製品バージョンのインストール済みのすべての\n"
     "                         コンポーネントをアップグレードします\n"
     "\n"
     " 製品、リリース、コンポーネントを選択するオプションは、指定する順序に意味があります。\n"
     " 以下の順序で使用する必要があります:\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component、--install-everything、--upgrade-installed-components のいずれか\n"
     "\n"
     "    --disable-major-updates\n"
     "                         バッチモードでのメジャーアップデートのインストールをブロックします。\n"
     "                         このオプションが有効な場合は、パッチのみをインストールできます。\n"
     "                         このオプションはデフォルトで無効です。\n"
     "\n"
     " インストーラのオプション:\n"
     "    --allow-kernel-install\n"
     "                         カーネルのアップグレードを許可します。デフォルトでは、Quarn\n"
     "                         インストーラはカーネルのアップグレードを行いません。\n"
     "                         Quarn インストーラは新しいカーネルをシステムに\n"
     "                         インストールし、古いカーネルを残しておくため、\n"
     "                         いつでも古いカーネルに戻すことができます。\n"
     "\n"},
    {"usage20",
     " --install-system-only\n"
     "製品のインストールに必要なシステムパッケージのみをインストールします。\n"
     "製品パッケージはインストールしません。\n"
     "\n"},
    {"usage30",
     "    --no-space-check     ディスク容量が不足していてもパッケージをインストールします。\n"
     "\n"
     "    --skip-components-check\n"
     "                         環境の状態を検証するスクリプトを一切実行しません。\n"
     "                         これには、アップグレード後に発生する可能性がある問題を\n"
     "                         チェックする製品のアップグレード前チェックも含まれます。\n"
     "                         このオプションは、Quarn インストーラの無人モードでの\n"
     "                         使用を想定しており、その他のモードでの\n"
     "                         使用はお勧めしません。\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         製品コンポーネントの設定を変更します。\n"
     "                         利用可能なすべての設定の一覧を表示するには、\n"
     "                         --show-options オプションを使用してください。\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         特定のダウンロード処理の再試行回数を指定します。\n"
     "\n"
     " パッケージの選択とインストール、およびミラーの設定には、\n"
     " 以下のオプションを使用します:\n"
     "    --show-releases      このオプションを指定すると、Quarn インストーラを\n"
     "                         実行しているオペレーティングシステムで利用可能な\n"
     "                         製品バージョンの一覧を取得できます。\n"
     "                         リリース識別子とリリースの説明の一覧が\n"
     "                         表示されます。実際に使用するのは\n"
     "                         リリース識別子です。\n"
     "\n"
     "    --show-all-releases  このオプションは、公式の製品アップデートサーバで利用可能な\n"
     "                         すべての製品バージョンを表示します。1 列目に製品 ID、\n"
     "                         2 列目に製品バージョン ID、\n"
     "                         3 列目に製品名が\n"
     "                         表示されます。\n"
     "\n"
     "    --show-os-list       選択した製品バージョンを実行できるオペレーティングシステムを\n"
     "                         確認するには、このオプションを使用します。\n"
     "\n"
     "    --show-installation-types\n"
     "                         選択した製品の定義済みのコンポーネントのセットの\n"
     "                         名前を表示します。\n"
     "\n"
     "    --show-components    選択した製品バージョンで利用可能なコンポーネントの\n"
     "                         情報を取得するには、このオプションを使用します。\n"
     "                         コンポーネントの説明と名前が表示されます。\n"
     "                         追加のコンポーネントを選択してインストールするときに\n"
     "                         指定するのは、このコンポーネント名です。\n"
     "\n"
     "    --show-options       このオプションは --show-components オプションと\n"
     "                         一緒にのみ使用できます。利用可能なインストール設定を\n"
     "                         表示する場合に使用します。\n"
     "\n"
     "    --show-packages      選択したコンポーネントのインストールに必要な\n"
     "                         追加パッケージを表示します。\n"
     "\n"
     "    --mirror-os <id>     このオプションは、Quarn インストーラのミラーリング機能を\n"
     "                         有効にします。複数のオペレーティングシステム用の\n"
     "                         製品バージョンをミラーリングする場合は、\n"
     "                         オペレーティングシステムごとにこのオプションを指定してください。\n"
     "\n"
     "    --reinstall-patch    選択したすべての製品のパッチを強制的に再インストールします。\n"
     "\n"
     " 他のソフトウェアとの連携のオプション:\n"
     "    --enable-xml-output  このオプションを指定すると、Quarn インストーラのすべての出力が\n"
     "                         XML 形式になります。このオプションを指定すると、\n"
     "                         Quarn インストーラは終了コードでエラーを\n"
     "                         報告しなくなります。終了コードは常にゼロになり、\n"
     "                         すべてのエラーは XML 出力の中で報告されます。\n"
     "\n"
     "    --query-status       Quarn インストーラがアクティブかどうかを確認するには、\n"
     "                         このオプションを使用します。終了コード\n"
     "                         （0 - Quarn インストーラはアイドル状態、\n"
     "                         1 - Quarn インストーラは実行中でビジー状態）、\n"
     "                         または XML 形式の出力を返します。\n"
     "\n"
     "    --check-updates      このオプションを指定すると、ご使用の製品バージョンに適用できる\n"
     "                         アップデートをアップデートサーバで確認します。\n"
     "                         アップデートまたはアップグレードできるリリースの一覧が\n"
     "                         表示されます。\n"
     "  例:\n"
     "    --select-product-id tilsem --check-updates\n"
     " （最初に製品を選択してから、\n"
     "  その製品に対して行う操作を指定する必要があります。）\n"
     "\n"
     "    --no-daemon          インストール処理をフォアグラウンドで実行します\n"
     "\n"
     "    --web-interface      ウェブベースのインストールウィザードを\n"
     "                         ウェブブラウザで開きます。\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         接続の保護に使用する SSL 証明書ファイルへの\n"
     "                         パスを指定します。\n"
     "\n"
     "    --without-ssl        ウェブベースのインストールウィザードへの接続を\n"
     "                         保護しないことを指定します。\n"
     "\n"
     " オペレーティングシステムの検出結果の上書き:\n"
     "    --override-os-name <arg>\n"
     "                         検出されたオペレーティングシステム名を上書きします\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         検出されたオペレーティングシステムのベンダを上書きします\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         検出されたオペレーティングシステムのバージョンを上書きします\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         検出されたオペレーティングシステムのアーキテクチャを上書きします\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         検出された環境を上書きします\n"
     "                         （指定できる値は 'dedicated'、'hx'、'vserver' です）\n"
     "\n"
     " 対話型ユーザインターフェイスのオプション:\n"
     "    --no-clear           ウィザードのページを移動するときに画面をクリアしません\n"
     "\n"
     " フィードバック制御のオプション:\n"
     "    --enable-feedback    Quarn のインストール、アップグレード、その他の問題に関する\n"
     "                         レポートの Brax への自動送信を開始します。\n"
     "                         このオプションは、Quarn に対する今後のすべての操作に\n"
     "                         適用されます。\n"
     "    --disable-feedback   Quarn のインストール、アップグレード、その他の問題に関する\n"
     "                         レポートの Brax への自動送信を停止します。\n"
     "                         このオプションは、Quarn に対する今後のすべての操作に\n"
     "                         適用されます。\n"
     "\n"
     " 一般オプション:\n"
     "    --target <dir>       ダウンロードしたファイルを保存するディレクトリです。\n"
     "\n"
     "    --notify-email <email>\n"
     "                         このオプションを使用すると、Quarn インストーラから\n"
     "                         ステータスレポートがメールで送信されます。\n"
     "                         正常終了のレポートには、インストールまたはアップグレードされた\n"
     "                         パッケージの一覧と詳細なログが含まれます。\n"
     "\n"
     "    --truncate-log       Quarn インストーラの起動時にログファイルをクリアします\n"
     "\n"
     "    --separate-log       Quarn インストーラを起動するたびに新しいログファイルを使用します\n"
     "\n"
     "    --debug              ログファイルへの詳細な出力を有効にします\n"
     "\n"
     "    --version            Quarn インストーラのバージョンを表示します\n"
     "\n"
     "    --usage,\n"
     "    --help               このヘルプページを表示します\n"
     "\n"},
    {"usage40",
     " FreeBSD 固有のオプション:\n"
     "    --use-existing-ports\n"
     "                         FreeBSD 固有のオプション\n"
     "                         （製品のインストールに向けてマシンを準備する場合に\n"
     "                         使用できます。）\n"
     "\n"
     "    --cvsup-host <hostname>\n"
     "                         FreeBSD ポートのアップデートを取得する\n"
     "                         CVS サーバのホスト名\n"
     "\n"},
    {"user_canceled", "ユーザによって中断されました"},
    {"warning_old_patch_is_not_reinstalled",
     "警告：選択したインストールソースで利用可能なパッチより新しいパッチがインストールされています。製品コンポーネントの更新時に利用可能なパッチを再インストールする、またはインストールしないと、製品のインストールが破損する可能性があります。更新後も製品が動作するようにするには、最新のパッチを含むインストールソース（公式のソースなど）を指定してください。インストールをキャンセルし、最新のアップデートを含むインストールソースに切り替えることをお勧めします。"},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "'--reinstall-patch' を使用して、古いパッチの再インストールを強制することができます。"},
    {"warn_apt_cdrom_in_source",
     "警告：APT ソースリストで CD/DVD ソースが検出されました。\n"
     "APT が CD/DVD から何かをインストールしようとすると、Quarn インストーラが応答しなくなる可能性があります。"},
    {"warn_deprecated_option", "警告：コマンドラインまたは構成ファイルのオプション '%s' は非推奨です。"},
    {"webinterface_exit_by_timeout", " 長時間操作がなかったため、Quarn インストーラは終了しました。"},
    {"wizard_cancel", "インストールのキャンセル"},
    {"wizard_current_settings", "現在の設定："},
    {"wizard_invalid_input",
     "項目を選択または選択解除するには、該当する番号を入力してください。\n"
     "アクションを実行するには、該当する文字を入力してください。\n"
     "番号または文字を入力してください： "},
    {"wizard_listed_only", "一覧にある文字のいずれかを入力してください。"},
    {"wizard_next", "次のページ"},
    {"wizard_no_item_num", "この番号の項目は一覧にありません。"},
    {"wizard_no_such_file", "そのようなファイルまたはディレクトリはありません"},
    {"yesno_bottom",
     "Y) はい、N) いいえ\n"
     "「はい」なら Y、「いいえ」なら N を入力してください。 "},
};

}  // namespace

// Defined outside the unnamed namespace so that other source files can link to it, while the table
// it uses stays local. The catalog arrives by non-const reference and is changed in place; there
// is no return value, so a caller gets the result only through the object it passed. The locale
// suffix is part of the function name, which keeps it distinct from a filler for another language
// in the same program.
void fillCatalogGeneral_ja_JP(Messages::messages_rep& rep) {
    // Passes the array by its own name, with no separate count. The table has no terminating row
    // either, so its length exists only in the array's type: going through a plain MessageText
    // pointer first would lose it. Rows can therefore be added or removed above without adjusting
    // a number here. The array has static storage duration, so its rows and the literals they are
    // built from outlive this call.
    assignMessages(rep, rows);
}
