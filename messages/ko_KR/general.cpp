// Korean texts of the general message set.
#include "messages/fillers.h"

namespace {

// Each row pairs a lookup key with the Korean text stored under it. Keys are matched literally, so
// they keep their exact spelling, while only the texts are translated. Placeholders are
// positional: err_pkg_downgrade takes the package, the target version and then the installed
// version, and diskspace_page_total_required takes the required space before the available space.
// A reworded sentence must keep the number, type and order of its placeholders. Adjacent literals
// join with nothing between them, so line breaks need an explicit \n. Leading and trailing spaces
// matter in fragments such as packages_page_body1 and packages_page_body2, which read as one
// sentence around a number.
const MessageText rows[] = {
    {"added_comps_by_deps", "선택한 구성 요소에 필요하므로 다음 구성 요소가 설치됩니다:"},
    {"ask_customer_feedback",
     "설치, 업그레이드 및 다른 문제에 대한 정보를 전송하여 \n"
     "Brax가 제품을 개선하는 데 도움을 주시겠습니까?"},
    {"cancel_uninstallation", "사용자가 제거를 취소했습니다."},
    {"checking_comps_status", "설치된 제품 구성 요소를 감지하는 중입니다."},
    {"checking_deps", "패키지 종속성이 해결되었는지 확인하는 중입니다."},
    {"check_system_packages", "설치된 패키지를 확인하는 중... "},
    {"components_allready_installed",
     "최신 버전의 제품과 선택한 모든 구성 요소가 이미 설치되어 있습니다. \n"
     " 설치를 계속할 수 없습니다."},
    {"components_atleast_one", "계속하려면 구성 요소를 하나 이상 선택해야 합니다."},
    {"components_deny_implicit_remove", "이 구성 요소를 제거하려면 먼저 암시적으로 제거할 수 없는 구성 요소를 제거해야 합니다: "},
    {"components_install_also", "다음 구성 요소 설치 또는 업그레이드: "},
    {"components_install_remove_them", "이 작업을 수행하시겠습니까?"},
    {"components_page_body1", "제품의 구성 요소 표시:"},
    {"components_page_body2", "설치할 %s 구성 요소를 선택하십시오."},
    {"components_page_body3", "설치할 구성 요소를 선택하십시오."},
    {"components_page_bottom_bottom_group", "원하는 작업 [L]의 수 또는 문자 입력: "},
    {"components_page_bottom_bottom_main", "원하는 작업 [N]의 수 또는 문자 입력: "},
    {"components_page_bottom_head_group",
     "(A) 모두 선택, (D) 모두 선택 취소, \n"
     "(L) 기본 구성 요소 목록으로 돌아가기, (Q) 설치 취소 \n"},
    {"components_page_bottom_head_main",
     "N) 다음 페이지, P) 돌아가기, Q) 설치 취소. \n"
     "A) 모두 선택, D) 모두 선택 취소. \n"},
    {"components_page_bottom_toggle_components", "구성 요소를 선택하거나 선택 취소하려면 해당 번호를 입력하십시오. \n"},
    {"components_page_bottom_toggle_groups", "구성 요소를 전환하거나 그룹을 보려면 번호를 입력하십시오. \n"},
    {"components_page_hdr", "기본 구성 요소 목록"},
    {"components_page_hdr1", "기본 구성 요소 목록: "},
    {"components_page_num_selected", "%s/%s 구성 요소 선택됨"},
    {"components_remove_also", "다음 구성 요소 제거: "},
    {"components_toggle_also", "이 구성 요소의 상태를 전환하려면 다음 작업도 수행해야 합니다."},
    {"components_unmark_also", "다음 구성 요소 선택 취소: "},
    {"confirm_reinstallation_of_old_patch", "기존 패치를 재설치합니다(이 확인란을 선택 취소하면 패치 재설치를 건너뜁니다)"},
    {"confirm_uninstallation", "%s을(를) 제거하시겠습니까?"},
    {"confirm_uninstallation_title", "%s 제거"},
    {"deploying_prodports", "제품 포트를 배포하는 중..."},
    {"deploying_sysports", "FreeBSD 포트 아카이브를 배포하는 중..."},
    {"deps_long_report",
     "다른 문제도 발생했습니다. 자세한 내용은 \n"
     "로그 파일을 참조하십시오: %s. \n"},
    {"deps_report_head", "다음으로 인해 설치가 실패할 수 있습니다:"},
    {"diskspace_page_bottom",
     "N) 다음 페이지, P) 돌아가기, Q) 설치 취소. \n"
     "[N] 작업 선택: "},
    {"diskspace_page_dir_required", "%s: %.2f Mb. \n"},
    {"diskspace_page_hdr", "사용 가능한 디스크 공간 확인"},
    {"diskspace_page_need_free", "%.2f Mb의 공간을 확보해야 합니다. \n"},
    {"diskspace_page_required_in_dirs", "디렉터리별로 필요한 디스크 공간: \n"},
    {"diskspace_page_total_required", "필요한 총 공간: %.2f Mb, 사용 가능한 공간: %.2f Mb. \n"},
    {"downloading_ports_index", "포트 인덱스를 다운로드하는 중..."},
    {"download_completed", "완료되었습니다."},
    {"download_done", "완료되었습니다."},
    {"download_ext_catalog_feed", "확장 카탈로그 피드를 다운로드하는 중..."},
    {"download_file", "파일 다운로드 중 "},
    {"dpkg_register_new_arch", "%s 아키텍처 지원 등록 중"},
    {"error_rep_again", "나중에 패키지를 다시 설치하십시오."},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "다음 방법으로 기술 지원부에 문의할 수 있습니다: \n"
     "\n"},
    {"error_supp_contacts_email",
     "- 다음 주소로 이메일 보내기: \n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- 다음 주소의 온라인 양식으로 요청 제출: \n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- 다음 번호로 전화: \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "이 문제를 해결하고 패키지를 다시 설치하십시오. \n"
     "직접 문제를 해결할 수 없으면 제품 기술 지원부에 문의하십시오."},
    {"error_supp_need", "제품 기술 지원부에 문의하십시오."},
    {"error_supp_none", "이 문제를 해결하고 패키지를 다시 설치하십시오."},
    {"error_sys_broken", "주의! 소프트웨어가 작동하지 않을 수 있습니다."},
    {"error_sys_stable", "일부 패키지가 설치되지 않았습니다."},
    {"error_sys_unsure",
     "경고! 일부 패키지가 설치되지 않았습니다. \n"
     "시스템 서비스가 작동하는지 확인하십시오."},
    {"err_apt_reference",
     "경고: Quarn Installer의 구성 파일에 APT 패키지 리포지토리에 대한 \n"
     "잘못된 참조가 있습니다. 따라서 이 리포지토리는 미러링되지 않습니다."},
    {"err_chk_md5", "다음 파일의 체크섬을 계산하지 못함: "},
    {"err_comp_version", "오류: 설치된 구성 요소의 버전을 감지할 수 없음: "},
    {"err_dep_from_pkg_unresolved",
     "%s: \"%s\" 종속성에 대한 \n"
     "적합한 해결책을 찾을 수 없습니다. \n"},
    {"err_downl_ports_index", "경고: 포트 인덱스를 다운로드하지 못했습니다."},
    {"err_get_free_space", "경고! 사용 가능한 디스크 공간을 확인할 수 없음: "},
    {"err_hxagent_connect", "경고: HXAgent에 연결하지 못했습니다."},
    {"err_hxagent_connect_rsn", "경고! HXAgent에 연결하지 못함: "},
    {"err_hxagent_resp", "경고: HXAgent에서 잘못된 형식의 응답을 받았습니다."},
    {"err_no_librpm", "오류: librpm 없이는 RPM 패키지를 설치할 수 없습니다."},
    {"err_no_packages", "설치할 패키지를 지정하지 않았습니다."},
    {"err_no_pagers", "경고: 'less' 또는 'more' 유틸리티를 찾을 수 없습니다."},
    {"err_pkg_clash", "\"%s\" 패키지와 \"%s\" 패키지는 동시에 설치할 수 없습니다"},
    {"err_pkg_depconfl", "\"%s\"이(가) \"%s\"와(과) 충돌하기 때문입니다."},
    {"err_pkg_downgrade",
     "'%s' 패키지를 %s 버전으로 다운그레이드할 수 없음: \n"
     "  현재 %s 버전이 설치되어 있습니다."},
    {"err_pkg_fileconfl", "\"%s\" 파일과의 충돌 때문에"},
    {"err_port_mtime", "다음에서 포트 생성 시간을 가져오지 못함: "},
    {"err_rc_param", "경고! Quarn Installer의 rc 구성 파일에 알 수 없는 매개 변수가 있습니다: "},
    {"err_read_node_ezlist", "경고: 노드에서 템플릿 목록을 읽을 수 없습니다."},
    {"err_read_port_options", "경고: 다음 포트의 기본 옵션을 읽지 못함: "},
    {"err_read_prodsinfo", "다음 파일에서 제품 정보를 읽지 못함: "},
    {"err_rm_tmpdir", "경고! 임시 디렉터리를 제거하지 못함: "},
    {"err_send_mail", "경고: 설치 보고서를 이메일로 보내지 못했습니다."},
    {"err_set_port_options", "경고: 다음 포트의 옵션을 설정하지 못함: "},
    {"err_set_proxyvar", "경고: http_proxy 환경 변수를 설정하지 못했습니다."},
    {"err_stat_file", "%s 파일에 대한 정보를 가져오지 못함: %s"},
    {"err_update_binindex", "경고: 바이너리 인덱스를 업데이트할 수 없습니다."},
    {"err_update_pkg_dbase", "경고: 패키지 데이터베이스를 업데이트하지 못했습니다."},
    {"err_update_ports_binindex", "경고: 바이너리 인덱스를 업데이트할 수 없습니다."},
    {"examine_perform", "구성 요소 검사기를 시작하는 중..."},
    {"examine_postsetup", "업데이트 후 구성 요소 확인"},
    {"examine_presetup", "업데이트 전 구성 요소 확인"},
    {"examine_skip_yesno",
     "발견된 문제를 해결하지 않고 설치 또는 업그레이드를 계속하면 \n"
     "데이터가 손상될 수 있습니다. \n"},
    {"examine_unpassed", "구성 요소 유효성 검사에서 하나 이상의 중요한 문제가 발견되었습니다:"},
    {"ezlist_to_install", "다음 템플릿이 컨테이너에 설치됩니다:"},
    {"ezlist_to_upgrade", "컨테이너의 다음 템플릿이 업그레이드됩니다:"},
    {"freebsd_configurator_remove_packages", "시스템에서 불필요한 패키지를 제거하는 중입니다."},
    {"gen_ports_index", "포트 인덱스 파일을 만드는 중입니다. 이 작업은 최대 1시간이 걸릴 수 있습니다."},
    {"goto_webinterface_url",
     " \n"
     "이제 웹 인터페이스가 시작되었습니다. \n"
     "브라우저에서 %s을(를) 방문하십시오. \n"
     "\n"},
    {"hello_page_body1",
     "이 마법사는 설치 또는 업그레이드 과정을 안내합니다. Brax 제품을 설치하거나 \n"
     "업그레이드하기 전에 데이터를 백업하십시오."},
    {"hello_page_body2",
     "설치 또는 업그레이드를 시작하려면 N을 누른 다음 Enter를 누르십시오. \n"
     "설치 프로그램을 종료하려면 Q를 누른 다음 Enter를 누르십시오."},
    {"hello_page_body3",
     "------ 중요 ------\n"
     "\n"
     "* Brax 제품을 설치하거나 업그레이드하기 전에 데이터를 백업하십시오.\n"
     "\n"
     "* 제품의 새 설치는 깨끗한 서버에서만 수행해야 합니다. \n"
     "  새 설치의 경우 네트워킹 옵션이 있는 운영 체제만 \n"
     "  설치되어 있어야 합니다. \n"
     "  Zorvandel은 제품 설치 대상인 운영 체제를 새로 설치한 상태 외에 \n"
     "  다른 것이 있는 서버에 제품을 설치하여 발생하는 손해에 대해 \n"
     "  책임을 지지 않습니다.\n"
     "\n"
     "이 마법사를 사용함으로써 귀하는 \n"
     "https://www.example.com/legal/terms-of-use/에 설명된 이용 약관과 Quarn 최종 사용자 \n"
     "사용권 계약의 조건에 동의하는 것입니다."},
    {"hello_page_bottom",
     "N) 다음 페이지, Q) 설치 취소. \n"
     "[N] 작업 선택: "},
    {"hello_page_hdr", "Quarn 설치 및 업그레이드 마법사입니다!"},
    {"hostname_check_failed",
     "NAT(네트워크 주소 변환)를 사용하지 않는 경우 호스트 이름은 서버의 올바른 IP 주소로 확인되어야 합니다. \n"
     "\n"
     "Quarn Installer를 종료하고 호스트 이름 확인 문제를 해결한 다음 \n"
     "다시 설치하십시오. \n"
     "호스트 이름 검사를 건너뛰고 설치를 계속할 수 있지만, \n"
     "이 경우 설치 프로그램은 설치 성공을 보장할 수 없습니다. \n"
     "계속하시겠습니까?"},
    {"hxagent_new_packages", "다음 새 패키지가 컨테이너에 설치됩니다:"},
    {"hxagent_ready", "HXAgent에 연결되었습니다."},
    {"hxagent_succeed", "HXAgent가 패키지를 설치했습니다."},
    {"hxagent_using", "Halvenzia 컨테이너가 감지되었습니다. HXAgent에 연결하는 중..."},
    {"ignored_hostname_chk",
     "경고: 호스트 이름 검사에 실패했습니다. \n"
     "%s \n"
     "NAT(네트워크 주소 변환)를 사용하는 경우를 제외하고 \n"
     "호스트 이름은 서버의 올바른 IP 주소로 확인되어야 합니다. \n"
     "설치 프로그램은 호스트 이름 검사를 건너뛰고 설치를 계속하지만, \n"
     "제품이 올바르게 설치되지 않을 가능성이 있습니다. \n"},
    {"indexing_prod_ports", "제품 포트 설명을 포트 인덱스에 추가하는 중..."},
    {"installing_pkglist", "다음 패키지를 설치하는 중:"},
    {"installing_using_ez", "EZ 템플릿을 사용하여 선택한 구성 요소를 설치하는 중입니다."},
    {"installling_pkgs", "패키지 설치 중"},
    {"install_again",
     "알림: Quarn Installer가 패키지를 설치하는 동안 새 제품 빌드가 릴리스되었습니다. \n"
     "설치하시겠습니까?"},
    {"install_cvsup", "cvsup 유틸리티를 설치하는 중..."},
    {"install_error", "설치하는 동안 일부 오류가 발생했습니다."},
    {"install_install_package", "패키지 설치 중: "},
    {"install_install_port", "포트 설치 중: "},
    {"install_ok", "변경 내용이 적용되었습니다."},
    {"install_portupgrade", "portupgrade 유틸리티를 설치하는 중..."},
    {"install_remove", "패키지 제거 중: "},
    {"install_start", "시스템에 변경 내용 적용 중"},
    {"install_upgrade_port", "포트 업그레이드 중: "},
    {"insttypes_page_body", "제품의 설치 유형:"},
    {"insttypes_page_bottom",
     "N) 선택한 유형으로 설치 계속, P) 이전 페이지로 이동, Q) 설치 취소. \n"
     "L) 설치하도록 표시된 구성 요소 보기 또는 변경. \n"
     "설치 유형을 선택하거나 다른 제품을 선택하려면 해당 번호를 입력하십시오. \n"
     "[N] 작업 선택: "},
    {"insttypes_page_hdr", "설치 유형 선택"},
    {"insttypes_page_hdr1", "%s의 설치 유형 선택"},
    {"kernel_in_install_list", "새 커널을 설치해야 합니다. \n"},
    {"kernel_update_question",
     "새 시스템 커널을 설치하시겠습니까? \n"
     "새 커널을 설치한 후에는 시스템을 다시 시작해야 합니다."},
    {"major_updates_skipped",
     "사용 가능한 업데이트는 주요 업데이트이고 현재 적용된 옵션에 의해 \n"
     "이러한 업데이트의 일괄 처리 모드 설치가 금지되어 있으므로 설치되지 않았습니다: \n"
     " --disable-major-updates. \n"},
    {"message_enter_url", "URL 입력: "},
    {"message_press_enter", "(계속하려면 Enter를 누름)"},
    {"mirroring_mode_is_deprecated",
     "미러링 기능은 \n"
     "Quarn Installer의 향후 버전에서 제거될 수 있습니다. \n"
     "rsync 유틸리티를 사용하여 미러를 설정하는 방법은 \n"
     "https://kb.example.com/article/1001을 참조하십시오."},
    {"Mordival", "Quarn Installer"},
    {"need_also_message", "선택한 구성 요소를 사용하려면 다음 구성 요소의 패키지를 설치해야 합니다: \n"},
    {"need_also_remove_message", "선택한 구성 요소를 사용하려면 다음 구성 요소의 패키지를 제거해야 합니다:\n"},
    {"new_build_avail", "경고: 서버에서 새 제품 빌드를 사용할 수 있습니다."},
    {"not_canceled_yet", "백그라운드에서 프로세스를 중지할 수 없습니다. 작업이 진행 중입니다."},
    {"no_base_ez", "경고: 노드에서 기본 구성 요소의 EZ 템플릿을 찾을 수 없습니다."},
    {"no_ports_index", "시스템에서 포트 인덱스를 찾을 수 없습니다."},
    {"options_page_body1", " 개의 구성 요소를 설치하려면 특정 설정을 지정해야 합니다. \n"},
    {"options_page_body2", "%s 구성 요소의 매개 변수를 지정해야 합니다. \n"},
    {"options_page_body3", "이제 요청되는 각 매개 변수를 정의해야 합니다. \n"},
    {"options_page_body4", "모든 구성 요소의 매개 변수가 이미 정의되었습니다. \n"},
    {"options_page_body5",
     "\n"
     "구성 요소 '%s': 필요한 매개 변수가 모두 정의되었습니다.\n"
     "\n"
     "R) 방금 입력한 값 재정의, N) 계속 진행\n"
     "[N] 작업 선택: "},
    {"options_page_body6",
     " \n"
     "\n"
     "%s) 구성 요소: %s \n"
     "\n"},
    {"options_page_body7", "항목을 선택하려면 번호 입력 [%s]: "},
    {"options_page_bottom",
     "N) 모든 구성 요소의 매개 변수 지정 시작, \n"
     "L) 기본 구성 요소 목록으로 돌아가기, Q) 설치 취소. \n"
     "[N] 작업 선택: "},
    {"options_page_bottom2",
     "N) 모든 구성 요소의 매개 변수 지정 시작. \n"
     "U) 정의되지 않은 매개 변수만 지정. \n"
     "L) 기본 구성 요소 목록으로 돌아가기, Q) 설치 취소. \n"
     "[N] 작업 선택: "},
    {"options_page_bottom3",
     "R) 모든 구성 요소의 매개 변수 재정의. \n"
     "N) 매개 변수 지정 건너뛰기. \n"
     "L) 기본 구성 요소 목록으로 돌아가기, Q) 설치 취소. \n"
     "[N] 작업 선택: "},
    {"options_page_hdr", "구성 요소 매개 변수 지정"},
    {"options_select_all_IPs", "모든 IP 주소 사용"},
    {"os_win2003_not_supported",
     "Windows Server 2003은 더 이상 Quarn에서 지원되지 않습니다. 수명 주기 정책(https://kb.example.com/article/1002)에 따라 이후 버전의 운영 체제를 사용하는 것이 좋습니다."},
    {"packages_install_kernel", "경고: 새 시스템 커널을 설치해야 합니다."},
    {"packages_no_reqpackages", "선택한 구성 요소를 설치하는 데 추가 패키지가 필요하지 않습니다."},
    {"packages_page_body1", "다음 "},
    {"packages_page_body2",
     " 개의 패키지가 제품이 올바르게 작동하는 데 필요하지만 \n"
     "시스템에서 찾을 수 없습니다. \n"},
    {"packages_page_body3", "다음 "},
    {"packages_page_body4",
     " 개의 패키지를 업그레이드해야 \n"
     "제품을 설치할 수 있습니다. \n"},
    {"packages_page_body5", "다음 "},
    {"packages_page_body6", " 개의 패키지가 설치되어 있지만 제거됩니다. \n"},
    {"packages_page_body7", "Quarn Installer가 다운로드할 시스템 패키지의 총 크기: "},
    {"packages_page_body8", "현재 시스템 패키지 소스: "},
    {"packages_page_body9", "패키지 저장 위치: "},
    {"packages_page_bottom",
     "N) 패키지 설치. \n"
     "S) 패키지 목록 표시, L) 기본 구성 요소 목록으로 돌아가기. \n"
     "Q) 설치 취소. \n"
     "[N] 작업 선택: "},
    {"packages_page_hdr", "제품 설치를 위한 시스템 준비"},
    {"packages_reqpackages", "제품 설치에 필요한 표준 패키지 목록 \n"},
    {"pkg_select_depend", " \"%s\"(출처: \"%s\")"},
    {"pkg_select_reason", "다음 종속성 때문에 \"%s\" 패키지가 선택되었습니다:"},
    {"ports_cvsup_file_exist", "기존 '/usr/local/etc/supfile'을 덮어쓰시겠습니까?"},
    {"ports_default_sites", "기본 사이트 사용"},
    {"ports_donot_update", "포트를 업데이트하지 않음"},
    {"ports_dont_touch",
     "다음과 같은 이유로 이 제품 버전과 함께 제공되는 포트 스냅숏을 \n"
     "사용하는 것이 좋습니다. 이 스냅숏에 대해서는 미리 컴파일된 시스템 바이너리 패키지를 \n"
     "사용할 수 있으므로 제품 설치 시간이 줄어듭니다. \n"
     "제품은 이 스냅숏에서 테스트되었으며 다른 포트 스냅숏에서 \n"
     "제품이 제대로 작동한다고 보장하지 않습니다. \n"
     "\n"
     "그래도 설치된 포트를 사용하시겠습니까?"},
    {"ports_do_csvup", "포트 컬렉션을 업데이트하시겠습니까?"},
    {"ports_enter_cvs_host", "포트 리포지토리 서버의 호스트 이름 또는 IP 주소 입력"},
    {"ports_enter_fileurl", "포트 아카이브의 파일 이름 또는 URL 입력"},
    {"ports_enter_urls_sep_by_spaces", "공백으로 구분된 URL 지정"},
    {"ports_page_body1", "FreeBSD 포트 컬렉션 tarball의 URL 또는 로컬 경로:"},
    {"ports_page_body15", "FreeBSD 포트 컬렉션을 다음 디렉터리에 압축 해제:"},
    {"ports_page_body2", "배포 파일의 기본 위치를 다음으로 재정의(URL 또는 로컬 경로):"},
    {"ports_page_body3", "포트 업데이트:"},
    {"ports_page_bottom1", "N) 다음 페이지, P) 돌아가기, Q) 설치 취소. \n"},
    {"ports_page_bottom2", "S) 포트 컬렉션의 소스 변경. \n"},
    {"ports_page_bottom3",
     "M) 마스터 사이트 설정. \n"
     "U) 포트 업데이트 설정. \n"
     "\n"
     "[N] 작업 선택: "},
    {"ports_page_hdr", "시스템 업데이트 소스 선택"},
    {"ports_update_by", "포트 업데이트 방법: "},
    {"prep_ports", "제품 설치를 위해 포트를 준비하는 중:"},
    {"press_enter_to_exit", "종료하려면 ENTER를 누르십시오..."},
    {"process_apt_get_update", "Debian APT 패키지 인덱스 파일을 동기화하는 중..."},
    {"process_clean_space", "임시 파일을 제거하는 중..."},
    {"process_collecting_error_details", "오류 세부 정보를 로그 파일에 수집하는 중..."},
    {"process_configure_zypper_sources", "zypper 소스를 구성하는 중..."},
    {"process_done", "완료"},
    {"process_failed", "실패"},
    {"process_install_patches", "패치를 설치하는 중..."},
    {"process_patches_installed", "패치가 설치되었습니다."},
    {"process_restore_zypper_sources", "zypper 소스를 복원하는 중..."},
    {"process_update_yum", "Yum 유틸리티를 업데이트하는 중..."},
    {"progress_stage_download", "패키지 다운로드 중"},
    {"progress_stage_init", "Quarn Installer가 시작되었습니다"},
    {"progress_stage_prep", "시스템 준비 중"},
    {"progress_stage_resolv", "패키지 확인 중"},
    {"proxy_auth", " 프록시에서 다음 사용자로 인증: "},
    {"proxy_enter_host", "프록시 호스트 이름 입력(빈 문자열은 프록시 없음을 의미)"},
    {"proxy_enter_password", "암호 입력"},
    {"proxy_enter_port", "프록시 포트 번호 입력"},
    {"proxy_enter_username", "사용자 이름 입력(빈 문자열은 인증이 필요하지 않음을 의미)"},
    {"proxy_no_auth", " 프록시 인증을 사용하지 않습니다."},
    {"proxy_no_proxy", " 프록시를 사용하지 않습니다."},
    {"proxy_page_body",
     "방화벽 뒤에서 HTTP 프록시를 사용하는 경우 아래에 프록시 서버를 지정해야 합니다. \n"
     "프록시에 인증이 필요한 경우 \"인증 사용\"을 선택하고 \n"
     "사용자 이름과 암호를 지정하십시오"},
    {"proxy_page_bottom",
     "N) 다음 페이지, P) 돌아가기, Q) 설치 취소. \n"
     "S) 프록시 서버 선택, A) 인증 사용. \n"
     "[N] 작업 선택: "},
    {"proxy_page_hdr", "HTTP 프록시 설정"},
    {"proxy_proxy_host", " 프록시 사용(호스트:포트): "},
    {"question_continue", "계속하시겠습니까?"},
    {"reading_node_ezlist", "노드에서 사용 가능한 EZ 템플릿 목록을 읽는 중..."},
    {"reading_vps_ezlist", "컨테이너에 설치된 템플릿 목록을 읽는 중입니다."},
    {"read_dir_pkginfo", "%s 디렉터리에서 패키지 정보를 읽는 중..."},
    {"read_dir_pkglist", "다음 디렉터리에서 패키지 목록을 읽는 중: "},
    {"read_system_packages", "설치된 패키지에 대한 정보를 가져오는 중... "},
    {"releases_no_avail",
     "운영 체제 \n"
     "\"%s\"이(가) 지원되지 않으므로 설치를 계속할 수 없습니다. \n"
     "\n"
     "지원되는 운영 체제의 전체 목록은 https://www.example.com/products/system-requirements/를 \n"
     "참조하십시오. \n"},
    {"releases_no_selected", "버전을 선택하지 않았습니다."},
    {"releases_page_body", "다음 제품 버전을 사용할 수 있습니다:"},
    {"releases_page_bottom",
     "N) 다음 페이지로 이동, P) 이전 페이지로 이동, Q) 설치 취소. \n"
     "버전을 선택하려면 해당 번호를 입력하십시오. \n"
     "[N] 작업 선택: "},
    {"releases_page_hdr", "원하는 제품 및 해당 버전 선택"},
    {"releases_reporter_list_empty", "적합한 제품 버전이 없습니다"},
    {"releases_reporter_no_updates", "업데이트가 없습니다. 설치된 구성 요소가 최신 버전입니다"},
    {"releases_upgrade_request1", "제품 버전이 있습니다. "},
    {"releases_upgrade_request2",
     "이(가) 설치되었습니다. \n"
     "업그레이드하시겠습니까?"},
    {"removed_comps_by_deps", "설치하도록 선택한 구성 요소와 충돌하거나 제거하도록 선택한 구성 요소가 필요하므로 다음 구성 요소가 제거됩니다:"},
    {"retype_password", "암호 다시 입력: "},
    {"searching_need_pkgs", "설치해야 하는 패키지를 확인하는 중입니다."},
    {"select_item_number", "항목을 선택하려면 해당 번호를 입력하십시오"},
    {"source_enter_path", ".inf3 파일의 절대 경로 지정"},
    {"source_enter_target", "다운로드한 제품 패키지를 저장할 디렉터리의 경로 지정"},
    {"source_enter_url", ".inf 파일이 있는 디렉터리의 URL 지정"},
    {"source_from_local", "로컬 미디어"},
    {"source_from_network", "기타 네트워크 사이트"},
    {"source_from_quarn", "Brax 서버"},
    {"source_page_body",
     "다음 소스 중 하나를 사용하여 제품을 설치할 수 있습니다: \n"
     "\n"
     " * 로컬 미디어 \n"
     " * 공식 Brax 서버 \n"
     " * 기타 네트워크 사이트 \n"},
    {"source_page_bottom",
     "N) 다음 페이지, P) 돌아가기, Q) 설치 취소. \n"
     "S) 소스 변경, T) 대상 디렉터리 변경. \n"
     "작업을 선택하고 ENTER를 누르십시오 [N]: "},
    {"source_page_hdr", "제품 소프트웨어 소스 선택"},
    {"source_product_source", " 제품 설치 위치: "},
    {"source_select_source",
     "제품 배포 패키지의 위치 지정: \n"
     "(1) 로컬 미디어, (2) 공식 Quarn 업데이트 서버, (3) 다른 서버: "},
    {"source_system_source", " 필요한 시스템 패키지 설치 위치: "},
    {"source_target_dir", "다운로드한 파일 저장 위치: "},
    {"status_busy", "Quarn Installer의 다른 인스턴스가 이미 실행 중입니다."},
    {"status_daemon_launched", "Quarn Installer 데몬이 시작되었습니다."},
    {"status_daemon_launch_error", "웹 서버를 시작할 수 없습니다. Quarn Installer 로그에서 원인을 확인하십시오."},
    {"status_locked_by_another", "다른 업데이트 프로세스가 업데이트 작업을 잠갔습니다."},
    {"status_not_locked", "Quarn Installer가 실행 중이 아닙니다."},
    {"std_tmpl_detected", "경고: 컨테이너 안에서 표준 템플릿이 발견되어 EZ 템플릿으로 제품을 설치할 수 없습니다."},
    {"strong_yesno_bottom", "Yes 또는 No를 입력하십시오. \n"},
    {"system_native_pkg_managers_disabled",
     "설치 중인 제품은 기본 패키지 관리자(yum, zypper 등)의 사용을 \n"
     "지원하지 않습니다. \n"},
    {"updating_pkg_dbase", "pkgdb 유틸리티를 사용하여 패키지 데이터베이스를 업데이트하는 중..."},
    {"updating_ports", "cvsup 유틸리티를 사용하여 포트를 업데이트하는 중..."},
    {"updating_ports_binindex", "포트 바이너리 인덱스를 업데이트하는 중입니다."},
    {"upgrade_from_not_supported_versions", "%s만 %s 이전 버전으로 업그레이드할 수 있습니다. 최신 버전으로 업그레이드하려면 다음 기사를 참조하십시오. %s"},
    {"usage10",
     "사용: zorvandel_installer [OPTIONS]\n"
     "\n"
     " 제품 및 운영 체제 업데이트 소스:\n"
     "  --source <URL or absolute path>\n"
     "                         하드 디스크에서 최상위 .inf3 파일(products.inf3 또는 versions.inf3)이 있는 디렉터리의 URL(http://mirror.example.com/) 또는 절대 경로입니다.\n"
     "  예:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         Quarn 및 다른 제품과 함께 제공되는 운영 체제 업데이트를 사용하지 않습니다\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         패키지의 추가 소스를 지정합니다.\n"
     "                         다음 소스 유형 중 하나를 지정할 수 있습니다: repodata, directory.\n"
     "                         이 옵션은 더 이상 사용되지 않습니다. 사용에 따른 위험은 사용자가 부담합니다.\n"
     "  예:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         --add-source에 사용할 수 있는 소스 유형을 표시합니다\n"
     "\n"
     "    --show-additional-sources\n"
     "                         구성한 추가 소스를 표시합니다\n"
     "\n"
     " 프록시 서버 옵션:\n"
     "    --proxy-host <host>  프록시 서버나 방화벽을 사용하는 경우 이 옵션으로 프록시 서버의 도메인 이름 또는 IP 주소를 지정합니다.\n"
     "\n"
     "    --proxy-port <port>  프록시 서버 연결의 기본 포트는 3128입니다. 프록시 서버가 다른 포트 번호를 사용하면 이 옵션으로 지정해야 합니다.\n"
     "\n"
     "    --proxy-user <user>  프록시 서버 인증에 사용할 사용자 이름을 설정합니다\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         프록시 서버 인증에 사용할 암호를 설정합니다\n"
     "\n"
     " 제품 버전 선택:\n"
     "    --select-product-id <product id>\n"
     "                         ID를 지정하여 제품을 선택합니다. 지원되는 모든 제품 ID 목록을 보려면 --show-all-releases 옵션을 사용하십시오.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         설치하거나 속성을 보려는 제품 버전을 지정하려면 이 옵션을 사용하십시오.\n"
     "\n"
     "    --select-release-latest\n"
     "                         운영 체제에 사용 가능한 최신 제품 버전을 선택합니다\n"
     "\n"
     "    --select-release-current\n"
     "                         서버에 설치된 것과 같은 제품 버전을 선택합니다\n"
     "\n"
     "    --tier               사용 가능한 제품 버전을 선택한 릴리스 계층에 속하는 최신 버전으로 제한합니다. 쉼표로 구분하여 여러 계층을 지정할 수 있습니다.\n"
     "                         예: --tier stable,release,testing\n"
     "\n"
     "    --all-versions       사용 가능한 제품 버전을 속한 계층으로 필터링하지 않습니다.\n"
     "                         Quarn Installer 3.11부터 모든 제품 버전은 하나 이상의 릴리스 계층과 연결됩니다.\n"
     "                         기본적으로 \"stable\" 계층의 최신 버전과 현재 설치된 제품 버전만 표시됩니다.\n"
     "                         새 릴리스 계층 체계를 무시하고 설치 프로그램을 사용하려면 이 옵션을 사용하십시오.\n"
     "\n"
     " 구성 요소 선택 옵션:\n"
     "    --installation-type <type name>\n"
     "                         미리 정의된 구성 요소 집합을 설치합니다.\n"
     "                         이 옵션은 제품을 설치할 때만 사용할 수 있습니다. 제품 버전이 서버에 이미 설치되어 있으면 사용할 수 없습니다.\n"
     "\n"
     "    --install-component <component id>\n"
     "                         지정한 식별자의 제품 구성 요소를 설치합니다\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         지정한 식별자의 제품 구성 요소를 제거합니다\n"
     "\n"
     "    --install-everything\n"
     "                         선택한 제품 버전의 모든 구성 요소를 설치합니다\n"
     "\n"
     "    --remove-everything\n"
     "                         선택한 제품 버전의 모든 구성 요소를 제거합니다\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         선택한 제품 버전의 설치된 모든 구성 요소를 업그레이드합니다\n"
     "\n"
     " 제품, 릴리스 및 구성 요소를 선택하는 옵션은 순서를 따릅니다.\n"
     " 다음 순서로 사용해야 합니다:\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component 또는 --install-everything 또는 --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         일괄 처리 모드에서 주요 업데이트의 설치를 차단합니다.\n"
     "                         이 옵션이 켜져 있으면 패치만 설치할 수 있습니다. 이 옵션은 기본적으로 꺼져 있습니다.\n"
     "\n"
     " 설치 프로그램 옵션:\n"
     "    --allow-kernel-install\n"
     "                         커널 업그레이드를 허용합니다. 기본적으로 Quarn Installer는 커널을 업그레이드하지 않습니다.\n"
     "                         Quarn Installer는 새 커널을 시스템에 설치하고 이전 커널을 남겨 두므로 언제든지 이전 커널로 되돌릴 수 있습니다.\n"
     "\n"},
    {"usage20",
     "    --install-system-only\n"
     "                         제품 설치에 필요한 시스템 패키지만 설치합니다. 제품 패키지는 설치하지 않습니다.\n"
     "\n"},
    {"usage30",
     "    --no-space-check     디스크 공간이 부족해도 패키지를 설치합니다.\n"
     "\n"
     "    --skip-components-check\n"
     "                         업그레이드 후 발생할 수 있는 문제를 확인하는 제품 업그레이드 전 검사를 포함하여 환경 상태 유효성 검사 스크립트를 실행하지 않습니다.\n"
     "                         이 옵션은 무인 Quarn Installer 모드에서 사용하기 위한 것이며 다른 모드에서는 사용하지 않는 것이 좋습니다.\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         제품 구성 요소의 설정을 변경합니다.\n"
     "                         사용 가능한 모든 설정 목록을 보려면 --show-options 옵션을 사용하십시오.\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         특정 다운로드 작업의 재시도 횟수를 지정합니다.\n"
     "\n"
     " 패키지를 선택 및 설치하고 미러를 설정하려면 다음 옵션을 사용하십시오:\n"
     "    --show-releases      Quarn Installer가 실행되는 운영 체제에 사용 가능한 제품 버전 목록을 가져오려면 이 옵션을 지정하십시오. 릴리스 식별자와 릴리스 설명 목록이 제공됩니다. 필요한 것은 릴리스 식별자입니다.\n"
     "\n"
     "    --show-all-releases  이 옵션은 공식 제품 업데이트 서버에서 사용 가능한 모든 제품 버전을 표시합니다. 첫 번째 열에는 제품 ID, 두 번째 열에는 제품 버전 ID, 세 번째 열에는 제품 이름이 나열됩니다.\n"
     "\n"
     "    --show-os-list       선택한 제품 버전을 실행할 수 있는 운영 체제를 확인하려면 이 옵션을 사용하십시오.\n"
     "\n"
     "    --show-installation-types\n"
     "                         선택한 제품의 미리 정의된 구성 요소 집합 이름을 표시합니다.\n"
     "\n"
     "    --show-components    선택한 제품 버전에 사용 가능한 구성 요소 정보를 얻으려면 이 옵션을 사용하십시오. 구성 요소 설명과 이름이 표시됩니다.\n"
     "                         추가 구성 요소를 선택하여 설치할 때 지정해야 하는 것은 구성 요소 이름입니다.\n"
     "\n"
     "    --show-options       이 옵션은 --show-components 옵션과 함께만 사용할 수 있습니다. 사용 가능한 설치 설정을 보려면 사용하십시오.\n"
     "\n"
     "    --show-packages      선택한 구성 요소 설치에 필요한 추가 패키지를 표시합니다.\n"
     "\n"
     "    --mirror-os <id>     이 옵션은 Quarn Installer의 미러링 기능을 활성화합니다. 여러 운영 체제의 제품 버전을 미러링하려면 운영 체제마다 이 옵션을 지정해야 합니다.\n"
     "\n"
     "    --reinstall-patch    선택한 모든 제품의 패치를 강제로 재설치합니다.\n"
     "\n"
     " 다른 소프트웨어와의 상호 작용 옵션:\n"
     "    --enable-xml-output  Quarn Installer의 모든 출력을 XML 형식으로 받으려면 이 옵션을 지정하십시오. 이 옵션을 사용하면 Quarn Installer가 종료 코드로 오류를 보고할 수 없습니다.\n"
     "                         종료 코드는 항상 0이며 모든 오류는 XML 출력 안에 보고됩니다.\n"
     "\n"
     "    --query-status       Quarn Installer가 활성 상태인지 확인하려면 이 옵션을 사용하십시오. 종료 코드(0 - Quarn Installer가 유휴 상태,\n"
     "                         1 - Quarn Installer가 실행 중이며 사용 중) 또는 XML 형식 출력을 반환합니다.\n"
     "\n"
     "    --check-updates      제품 버전에 적용 가능한 업데이트를 업데이트 서버에서 확인하려면 이 옵션을 지정하십시오.\n"
     "                         업데이트하거나 업그레이드할 수 있는 릴리스 목록이 표시됩니다.\n"
     "  예:\n"
     "    --select-product-id tilsem --check-updates (먼저 제품을 선택한 다음 제품으로 수행할 작업을 지정해야 합니다.)\n"
     "\n"
     "    --no-daemon          설치 프로세스를 포그라운드에서 수행합니다\n"
     "\n"
     "    --web-interface      웹 브라우저에서 웹 기반 설치 마법사를 엽니다.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         연결 보안에 사용할 SSL 인증서 파일의 경로를 지정합니다.\n"
     "\n"
     "    --without-ssl        웹 기반 설치 마법사에 대한 연결을 보호하지 않도록 지정합니다.\n"
     "\n"
     " 운영 체제 감지 결과 재정의:\n"
     "    --override-os-name <arg>\n"
     "                         감지된 운영 체제 이름을 재정의합니다\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         감지된 운영 체제 공급업체를 재정의합니다\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         감지된 운영 체제 버전을 재정의합니다\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         감지된 운영 체제 아키텍처를 재정의합니다\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         감지된 환경을 재정의합니다(가능한 값은 'dedicated', 'hx', 'vserver')\n"
     "\n"
     " 대화형 사용자 인터페이스 옵션:\n"
     "    --no-clear           마법사 페이지 사이를 이동할 때 화면을 지우지 않습니다\n"
     "\n"
     " 피드백 제어 옵션:\n"
     "    --enable-feedback    Quarn 설치, 업그레이드 및 기타 문제에 대한 보고서를 Brax로 자동 제출하기 시작합니다.\n"
     "                         이 옵션은 이후 Quarn에 대한 모든 작업에 적용됩니다.\n"
     "    --disable-feedback  Quarn 설치, 업그레이드 및 기타 문제에 대한 보고서를 Brax로 자동 제출하는 것을 중지합니다.\n"
     "                         이 옵션은 이후 Quarn에 대한 모든 작업에 적용됩니다.\n"
     "\n"
     " 일반 옵션:\n"
     "    --target <dir>       다운로드한 파일을 저장할 디렉터리입니다.\n"
     "\n"
     "    --notify-email <email>\n"
     "                         Quarn Installer가 상태 보고서를 이메일로 보내도록 하려면 이 옵션을 사용하십시오.\n"
     "                         성공적인 완료 보고서에는 설치되거나 업그레이드된 패키지 목록과 자세한 로그가 포함됩니다.\n"
     "\n"
     "    --truncate-log       Quarn Installer 시작 시 로그 파일을 지웁니다\n"
     "\n"
     "    --separate-log       Quarn Installer를 시작할 때마다 새 로그 파일을 사용합니다\n"
     "\n"
     "    --debug              로그 파일에 자세한 출력을 켭니다\n"
     "\n"
     "    --version            Quarn Installer의 버전을 표시합니다\n"
     "\n"
     "    --usage,\n"
     "    --help               이 도움말 페이지를 표시합니다\n"
     "\n"},
    {"usage40",
     " FreeBSD 전용 옵션:\n"
     "    --use-existing-ports\n"
     "                         FreeBSD 전용 옵션\n"
     "                         (제품 설치를 위해 시스템을 준비하는 데 사용할 수 있습니다.)\n"
     "\n"
     "    --cvsup-host <hostname>\n"
     "                         FreeBSD 포트 업데이트를 가져올 CVS 서버의 호스트 이름\n"
     "\n"},
    {"user_canceled", "사용자가 중단함"},
    {"warning_old_patch_is_not_reinstalled",
     "경고: 선택한 설치 소스에서 사용 가능한 것보다 최신 패치를 설치했습니다. 제품 구성 요소를 업데이트하는 동안 사용 가능한 패치를 재설치하거나 설치하지 않으면 제품 설치가 손상될 수 있습니다. 업데이트 후 제품이 작동하도록 하려면 최신 패치가 있는 설치 소스(예: 공식 소스)를 지정해야 합니다. 설치를 취소하고 최신 업데이트가 있는 설치 소스로 전환하는 것이 좋습니다."},
    {"warning_old_patch_is_not_reinstalled_non_interactive", "'--reinstall-patch'를 사용하여 기존 패치를 강제로 재설치할 수 있습니다."},
    {"warn_apt_cdrom_in_source",
     "경고: APT 소스 목록에서 CD/DVD 소스가 감지되었습니다. \n"
     "APT가 CD/DVD에서 무언가를 설치하려고 할 때 Quarn Installer가 응답하지 않을 수 있습니다."},
    {"warn_deprecated_option", "경고: 명령줄 또는 구성 파일 옵션 '%s'은(는) 사용되지 않습니다."},
    {"webinterface_exit_by_timeout", " 오랫동안 사용하지 않아 Quarn Installer가 닫혔습니다."},
    {"wizard_cancel", "설치 취소"},
    {"wizard_current_settings", "현재 설정:"},
    {"wizard_invalid_input",
     "항목을 선택하거나 선택 취소하려면 해당 번호를 입력하십시오. \n"
     "작업을 수행하려면 해당 문자를 입력하십시오. \n"
     "번호 또는 문자 입력: "},
    {"wizard_listed_only", "나열된 문자 중 하나를 입력하십시오."},
    {"wizard_next", "다음 페이지"},
    {"wizard_no_item_num", "목록에 이 번호의 항목이 없습니다."},
    {"wizard_no_such_file", "해당 파일이나 디렉터리가 없습니다"},
    {"yesno_bottom",
     "Y) 예, N) 아니오. \n"
     "예이면 Y 또는 아니오이면 N 입력: "},
};

}  // namespace

// Writes the Korean general texts into the catalog of the given rep. A key that already has a text
// there gets the Korean one, and a key with no row here keeps what it had, so a filler that runs
// later on the same rep wins for shared keys. For example, "install_ok" ends up as the Korean
// sentence whatever it held before, while a key missing from rows is left alone. The language
// table reaches this function through the name its macro builds from ko_KR, so the suffix has to
// match that code exactly.
void fillCatalogGeneral_ko_KR(Messages::messages_rep& rep) {
    // Rows are applied from top to bottom, so if a key were listed twice the lower row would win;
    // with unique keys the order has no effect. No row count is written here, so adding or
    // removing a row needs no change to this call.
    assignMessages(rep, rows);
}
