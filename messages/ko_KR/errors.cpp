// Korean texts of the errors message set.
#include "messages/fillers.h"

namespace {

// Each row pairs a key with its Korean text, and adjacent literals join into one string, so a
// comma between two pieces of a text would break the pair. Placeholders carry no position numbers,
// so their order matters: err_exec_timeout names the command first and the seconds second, and
// "apt-get" with "30" reads "apt-get 명령이 30초 안에". Both are %s, so the number is expected as text.
// Forms such as 을(를) and (으)로 stay doubled because the right particle depends on the final sound
// of the inserted value. Trailing spaces and newlines, as in err_rc_param and err_unkn_arg, belong
// to the stored text.
const MessageText rows[] = {
    {"err_addrepo_zypper", "zypper에 리포지토리를 추가할 수 없습니다"},
    {"err_aptget_update_exec", "apt 캐시를 업데이트하지 못했습니다."},
    {"err_backup_mkconf", "/etc/make.conf 파일의 백업 복사본을 만들 수 없습니다."},
    {"err_badmatch", "getMatch 함수를 호출하지 못했습니다: 이 함수는 하위 식을 지원하지 않습니다. 하위 식에는 matchSub 함수를 사용해야 합니다."},
    {"err_bad_component", "구성 요소 설명에 구성 요소 이름을 지정하지 않았습니다."},
    {"err_bad_deps", "패키지 종속성 문제 때문에 선택한 구성 요소를 설치할 수 없습니다."},
    {"err_bad_keypackages", "제품 구성 요소 '%s'의 핵심 패키지 목록을 작성하지 못했습니다."},
    {"err_bad_match_arg", "내부 설치 프로그램 오류: 텍스트 문자열 대신 NULL 인수가 지정되었습니다(Regexp.cpp:match(), 31줄)."},
    {"err_bad_pkgtag", "Quarn Installer의 구성 파일에 오류가 있습니다."},
    {"err_bad_ports_url",
     "지정한 포트 아카이브의 URL이 잘못되었거나 불완전합니다. \n"
     "URL은 \"ftp://ftp.example.com/pub/FreeBSD/ports/ports.tar.gz\"와 같은 형식이어야 합니다."},
    {"err_bad_prodverfile", "제품 설명 파일 %s에 오류가 있습니다."},
    {"err_bad_regexp", "정규식 '%s'을(를) 컴파일할 수 없음: %s"},
    {"err_bad_semnum", "파일을 잠그는 동안 오류가 발생했습니다. Lock.cpp 오류, 줄 .."},
    {"err_bad_src_nargs", "매개 변수를 세 개 또는 다섯 개 지정해야 합니다."},
    {"err_bad_subexpr", "getNumSubexpr 함수를 호출하지 못했습니다: 이 함수는 하위 식이 포함된 정규식만 허용합니다."},
    {"err_bad_subexpr2", "matchSub 함수를 호출하지 못했습니다: 이 함수는 하위 식이 포함된 정규식만 허용합니다."},
    {"err_bad_submatch", "getMatch 함수를 호출하지 못했습니다: 이 함수는 부분 일치를 지원하는 정규식만 허용합니다."},
    {"err_basepkg_noread", "내부 오류: Package 클래스는 readInfo() 메서드를 지원하지 않습니다"},
    {"err_binf3_build", "%s 파일에서 루트 요소의 이름이 잘못되었습니다"},
    {"err_binf3_compkey", "%s 구성 요소의 핵심 패키지 목록이 비어 있습니다."},
    {"err_binf3_comps", "%s 파일에서 제품 구성 요소 목록을 찾을 수 없습니다"},
    {"err_binf3_nocomps2", "제품 구성 요소 목록이 비어 있습니다."},
    {"err_bool_val",
     "잘못된 값 '%s'을(를) '%s' 매개 변수에 지정했습니다. \n"
     "이 매개 변수에는 'yes' 또는 'no' 값만 사용할 수 있습니다."},
    {"err_build_incomp", "설치하려는 빌드 버전이 운영 체제에 맞지 않습니다."},
    {"err_build_notfound",
     "지정한 제품 빌드를 사용할 수 없습니다. \n"
     "--mirror-os 옵션을 사용하여 다른 빌드를 지정하십시오."},
    {"err_cache_descend", "패키지 설명의 형식이 잘못되었습니다."},
    {"err_cache_multitag", "패키지 설명에 항목이 중복되어 있습니다."},
    {"err_cache_pkgvers", "패키지 설명에 버전 번호가 없습니다."},
    {"err_cache_semicolon", "패키지 설명의 항목 형식이 잘못되었습니다: 두 번째 문자가 콜론이 아닙니다."},
    {"err_cache_shortline",
     "패키지 설명의 형식이 잘못되었습니다: \n"
     "줄 중 하나가 너무 짧아 설명이 될 수 없습니다."},
    {"err_cache_unexpend", "파일이 불완전합니다"},
    {"err_chk_exclusive", "Quarn Installer가 이미 실행 중인지 확인하지 못했습니다."},
    {"err_cmd_override",
     "잘못된 옵션 조합을 지정했습니다. \n"
     "%s 옵션과 %s 옵션은 함께 사용할 수 없습니다. \n"
     "자세한 내용은 설치 프로그램의 도움말 페이지를 참조하십시오(--help 옵션과 함께 Quarn Installer 실행)."},
    {"err_component_not_resolved", "Quarn Installer의 Component.h, 47줄에서 내부 오류가 발생했습니다."},
    {"err_comprem_required",
     "%s 구성 요소를 제거할 수 없음: \n"
     "필수 구성 요소입니다."},
    {"err_comp_instalr", "%s 구성 요소는 이미 설치되어 있습니다."},
    {"err_comp_notavail", "%s 구성 요소를 사용할 수 없습니다."},
    {"err_comp_required",
     "%s 구성 요소를 제외할 수 없음: \n"
     "필수 구성 요소입니다."},
    {"err_comp_uninstall_not_supported", "%s 구성 요소는 제거할 수 없습니다."},
    {"err_config_parse",
     "%s 파일의 구문 오류: \n"
     "%s"},
    {"err_copy1", "해당 파일이 없기 때문에 %s 파일을 복사할 수 없습니다."},
    {"err_copy2", "%s 파일을 복사할 수 없습니다. 파일이 아닌 %s 디렉터리가 있습니다."},
    {"err_copy3", "같은 이름의 파일이 이미 존재하기 때문에 %s 파일을 %s(으)로 복사할 수 없습니다."},
    {"err_csv_no_quote",
     "쉼표로 구분된 목록의 형식이 잘못되었습니다. \n"
     "공백이 포함된 값을 지정할 때는 \n"
     "각 값을 큰따옴표로 묶으십시오."},
    {"err_curl_init", "'curl' 라이브러리를 초기화하지 못했습니다."},
    {"err_curl_setup", "패키지 다운로드를 위해 'curl' 라이브러리를 설정하지 못했습니다."},
    {"err_custom_installation_in_non_interactive_mode",
     "--installation-type Custom은 비대화형 모드에서 허용되지 않습니다. 사용자 지정 설치를 수행하려면 --install-component 옵션을 사용하십시오."},
    {"err_cvsuping", "cvsup 유틸리티를 사용하여 시스템 포트를 업데이트할 수 없음:"},
    {"err_cvsup_create", "cvsup 구성 파일 %s을(를) %s 템플릿에서 만들지 못함:"},
    {"err_date_get", "현재 시스템 날짜와 시간을 가져오지 못했습니다."},
    {"err_debconf_exec", "기본 설치 옵션을 패키지에 전달하기 위해 debconf를 실행할 수 없습니다."},
    {"err_debinstall", "패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_deb_info_apt_cache", "apt 리포지토리에서 %s 패키지에 대한 정보를 가져오지 못했습니다."},
    {"err_deb_info_brief",
     "시스템에 설치된 패키지에 대한 정보를 가져올 수 없음: \n"
     "dpkg-query 유틸리티의 출력을 읽지 못했습니다."},
    {"err_deb_initobj", "내부 오류: 호환되지 않는 시스템 구성자 유형입니다."},
    {"err_deb_inst_exec", "패키지 설치 명령을 실행하지 못했습니다."},
    {"err_deb_options", "기본 설치 옵션을 패키지에 전달할 수 없습니다."},
    {"err_define_osarch", "시스템 아키텍처 유형을 감지하지 못함:"},
    {"err_define_osversion", "%s 파일에서 운영 체제의 버전을 가져오지 못했습니다"},
    {"err_define_os_unameversion", "운영 체제의 버전을 감지하지 못했습니다."},
    {"err_deps_badpkg", "%s 패키지가 시스템에서 제거될 때까지 설치를 진행할 수 없습니다."},
    {"err_deps_install_build",
     "\"%s\"에 대한 종속성(필요로 하는 \n"
     " \"%s\" 패키지)을 확인할 수 없습니다."},
    {"err_deps_nochance", "패키지 종속성 문제 때문에 선택한 구성 요소를 설치할 수 없습니다."},
    {"err_deps_resolve_build", "\"%s\" 패키지를 설치할 수 없습니다."},
    {"err_downgrade",
     "시스템에 %s 패키지의 최신 버전이 설치되어 있습니다. \n"
     "설치를 계속할 수 없습니다.\n"
     " \n"
     "운영 체제 공급업체의 사이트에서 최신 패키지를 설치한 것 같습니다. \n"
     "제품 패키지를 설치하려면 Quarn Installer가 공급업체의 패키지 리포지토리를 \n"
     "가리키도록 해야 합니다. 이렇게 하려면 서버의 /root/ 디렉터리에 \n"
     ".mordivalrc라는 이름의 텍스트 파일을 만들고\n"
     "파일에 다음 줄을 추가하십시오.\n"
     " \n"
     "ADDITIONAL_SOURCE=\"<type>, <priority>, <url>, <username>, <password>\"\n"
     " \n"
     "여기서 <type>은 \"repomd\" 값으로, <priority>는 1 ~ 999 사이의 숫자로 \n"
     "(999가 가장 높은 우선 순위), <url>은 공급업체 업데이트 소스의 URL로 \n"
     "바꿔야 합니다. <username> 및 <password> 값은 공급업체 사이트에서 \n"
     "인증이 필요한 경우에만 필요합니다. 파일을 저장하고\n"
     "텍스트 편집기를 종료하십시오. 그런 다음 Quarn Installer를 다시 실행하십시오."},
    {"err_download_mkdir", "%s 디렉터리를 만들 수 없습니다."},
    {"err_dpkg_arch_register",
     "%s 아키텍처를 추가할 수 없습니다. `/usr/bin/dpkg --add-architecture %s` 명령을 직접 실행한 다음 설치 또는 업그레이드를 다시 시작하십시오."},
    {"err_empty_comp", "%s 구성 요소에 패키지가 없습니다."},
    {"err_empty_output", "%s 유틸리티에서 받은 데이터가 없습니다."},
    {"err_empty_portbal", "%s 파일이 비어 있습니다."},
    {"err_empty_version", "버전이 지정되지 않았습니다. Version.cpp 오류, 91줄."},
    {"err_examine_launch_failed", "검사 스크립트 '%s'을(를) 시작하지 못했습니다."},
    {"err_examine_stopped",
     " \n"
     "발견된 모든 문제를 해결하고 Quarn Installer를 다시 실행하십시오."},
    {"err_exec_cmd_not_found", "외부 명령 %s을(를) 실행하지 못함: 명령을 찾을 수 없음"},
    {"err_exec_dpkg_arch_register", "`/usr/bin/dpkg --add-architecture %s` 명령을 실행할 수 없습니다"},
    {"err_exec_execfail", "외부 명령을 실행하지 못했습니다: exec() 작업이 실패했습니다."},
    {"err_exec_forkfail", "외부 명령을 실행하지 못했습니다: fork 작업이 실패했습니다."},
    {"err_exec_pipefail", "프로세스 간 내부 통신을 위한 파이프를 만들 수 없습니다."},
    {"err_exec_pipenoblock", "실행된 프로세스의 출력을 읽지 못함: 파이프를 비차단 모드로 설정할 수 없습니다."},
    {"err_exec_pipenoread", "실행된 프로세스의 출력을 읽을 수 없음:"},
    {"err_exec_shpkg", "패키지 설치 명령을 실행하지 못했습니다."},
    {"err_exec_signal", "시스템에서 받은 처리되지 않은 신호 때문에 실행된 프로세스가 종료되었습니다."},
    {"err_exec_systemfail", "외부 명령을 실행하지 못했습니다: system() 작업이 실패했습니다."},
    {"err_exec_timeout", "%s 명령이 %s초 안에 끝나지 않아 중지되었습니다."},
    {"err_ext_catalog_collect_packages", "확장 카탈로그 패키지를 수집하지 못함: %s."},
    {"err_ext_catalog_feed_dwnld",
     "URL %s에서 확장 카탈로그 피드 다운로드 실패:\n"
     "%s"},
    {"err_ext_catalog_feed_parse", "확장 카탈로그 피드를 구문 분석하지 못함: %s."},
    {"err_ext_catalog_feed_parse_item", "확장 카탈로그 피드 항목을 구문 분석하지 못함: %s."},
    {"err_ext_failed",
     "설치가 끝났지만 일부 확장이 실패했습니다: \n"
     "%s"},
    {"err_ext_install_failed", "%s 확장을 설치할 수 없음(종료 상태 %s): %s"},
    {"err_ext_removed_before_failure", "다음 확장은 이미 제거되었으며 제거된 상태로 유지됩니다: %s."},
    {"err_ext_remove_failed", "%s 확장을 제거할 수 없음(종료 상태 %s): %s"},
    {"err_fileread1", "%s 파일을 열 수 없음: %s."},
    {"err_fileread2", "%s 파일을 읽지 못함: %s."},
    {"err_filewrite1", "쓰기 위해 %s 파일을 열지 못함: %s."},
    {"err_filewrite2", "%s 파일에 쓰지 못함: %s."},
    {"err_file_create", "%s 파일을 만들 수 없음"},
    {"err_get_port_version",
     "%s 디렉터리에서 포트 버전을 가져올 수 없습니다. \n"
     "디렉터리를 찾을 수 없습니다."},
    {"err_holdpkgs_list", "설치 프로그램 구성 파일에서 HOLD_PACKAGES 매개 변수에 대한 잘못된 값이 지정되었습니다."},
    {"err_hold_replace", "시스템에 교체하지 않도록 지시했기 때문에 %s 패키지를 교체할 수 없습니다."},
    {"err_hxag_badans", "HXAgent의 응답이 올바르지 않습니다."},
    {"err_hxag_emptydta", "HXAgent의 응답이 올바르지 않습니다."},
    {"err_hxag_emptysys", "HXAgent의 응답이 올바르지 않습니다."},
    {"err_hxag_error", "HXAgent가 요청을 처리하지 못했습니다."},
    {"err_hxag_parseans", "HXAgent의 응답이 올바르지 않습니다."},
    {"err_hxag_recvans", "HXAgent로부터 응답을 받지 못함: %s."},
    {"err_hxag_sendrq", "HXAgent에 요청을 제출하지 못함: %s."},
    {"err_hxag_unknans", "HXAgent의 응답이 올바르지 않습니다."},
    {"err_incompatible_products", "'%s' 제품과 '%s' 제품은 같은 서버에 설치할 수 없습니다."},
    {"err_inf3_bcfg", "'config' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다"},
    {"err_inf3_noid", "%s 파일에서 루트 요소의 'id' 특성을 찾을 수 없습니다"},
    {"err_inf3_nonprod",
     "%s 파일의 구문 오류: \n"
     "루트 요소의 이름이 잘못되었습니다."},
    {"err_inf3_norel", "%s 파일에 제품 릴리스 버전 목록이 없습니다"},
    {"err_inf3_osarch", "'os_arch' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다."},
    {"err_inf3_osname", "'os_name' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다"},
    {"err_inf3_osver", "'os_version' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다"},
    {"err_inf3_parse",
     "%s 파일의 구문 오류: \n"
     "%s"},
    {"err_inf3_relid", "'id' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다"},
    {"err_inf3_relname", "'name' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다"},
    {"err_inf3_relver", "'version' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다"},
    {"err_inf3_root", "%s 파일에서 XML 루트 요소를 찾을 수 없습니다"},
    {"err_inf3_upgalw", "'upgrade_allowed_from' 릴리스 버전 특성을 %s 파일의 %s에서 찾을 수 없습니다"},
    {"err_inf3_vndr", "'os_vendor' 빌드 특성을 %s 파일의 %s에서 찾을 수 없습니다"},
    {"err_inf_fname", "'config' 빌드 특성이 비어 있습니다."},
    {"err_installation_stopped", "설치를 계속할 수 없습니다"},
    {"err_installation_stopped_apt_error", "apg-get이 다음 메시지와 함께 실패했습니다:"},
    {"err_inst_msh", "종속성 순환 때문에 셸 기반 패키지를 설치할 수 없습니다."},
    {"err_inst_rpms_cmd", "패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_inst_rpms_cmd_exec", "패키지 설치 명령을 실행하지 못했습니다."},
    {"err_inst_shpkg", "%s 패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_kernel_depsproblem", "커널 패키지를 설치할 수 없습니다."},
    {"err_kern_inst",
     "이 제품 버전을 설치하려면 설치 프로그램 유틸리티가 커널 패키지를 설치하도록 허용해야 합니다. \n"
     "이렇게 하려면 --allow-kernel-install 옵션과 함께 설치 프로그램 유틸리티를 실행하여 설치를 다시 시작해야 합니다."},
    {"err_lock_failed", "%s 파일을 잠글 수 없음: %s"},
    {"err_lock_file", "시스템 오류로 인해 %s 파일을 잠그지 못함: %s"},
    {"err_lock_get", "시스템 오류로 인해 <파일 이름> 파일을 잠글 수 없습니다."},
    {"err_lock_locked", "Quarn Installer가 이미 실행 중입니다."},
    {"err_lock_shutdown", "%s 파일의 잠금을 해제할 수 없음"},
    {"err_lock_test", "%s 파일이 잠겨 있는지 확인할 수 없음: %s"},
    {"err_make_idx", "포트 인덱스 파일을 생성하지 못했습니다."},
    {"err_malfrm_src", "추가 소스를 잘못 지정했습니다."},
    {"err_md5_pre", "%s 파일의 MD5 체크섬을 계산하지 못했습니다."},
    {"err_mirror_distfiles", "distfiles 인덱스를 다운로드하지 못했습니다."},
    {"err_mirror_order",
     "옵션을 잘못된 순서로 지정했습니다. \n"
     "먼저 --select-release-id 옵션으로 릴리스 버전을 지정한 다음 --mirror-os 옵션으로 다운로드할 빌드를 지정해야 합니다."},
    {"err_mirr_src", "미러링할 원격 서버를 지정해야 합니다."},
    {"err_misfile", "%s 파일을 찾을 수 없습니다."},
    {"err_misheaders", "Quarn Installer의 구성 파일 %s 및 %s에 일치하지 않는 패키지 목록이 있습니다."},
    {"err_mispkg", "%s 패키지를 어떤 패키지 리포지토리에서도 찾을 수 없으므로 설치할 수 없습니다."},
    {"err_missing_attr", "%s 특성을 찾을 수 없습니다."},
    {"err_mk5check", "%s 파일의 MD5 체크섬이 구성 파일에 지정된 값과 일치하지 않습니다."},
    {"err_mkconf_tmpl_inst", "make.conf 템플릿을 %s에 설치할 수 없습니다"},
    {"err_mkconf_tune", "/etc/make.conf 파일을 수정할 수 없습니다."},
    {"err_mkdir", "%s 디렉터리를 만들지 못함: %s"},
    {"err_msi_info_brief",
     "시스템에 설치된 패키지에 대한 정보를 가져올 수 없음: \n"
     "설치된 제품 목록을 가져오지 못했습니다."},
    {"err_non_digit", "숫자 형식이 잘못되었습니다."},
    {"err_noquote_closed", "닫는 따옴표를 찾을 수 없습니다."},
    {"err_not_domain", "www.example.com 형식으로 도메인 이름을 지정하십시오"},
    {"err_not_email", "user@example.com 형식으로 이메일 주소를 지정하십시오"},
    {"err_not_float_number", "지정한 값이 숫자가 아닙니다. 숫자와 소수점만 사용할 수 있습니다."},
    {"err_not_hostname", "도메인 이름(예: example.com) 또는 IP 주소를 지정하십시오"},
    {"err_not_root", "Quarn Installer는 root 권한으로 실행해야 합니다."},
    {"err_not_url", "protocol://path 형식으로 URL을 지정하십시오"},
    {"err_no_apt", "시스템에서 'apt' 유틸리티를 찾을 수 없습니다."},
    {"err_no_cm", "SourceSysStd.cpp의 내부 오류, 36줄: ComponentManager 개체가 없습니다."},
    {"err_no_command",
     "명령 옵션을 지정하지 않았습니다. \n"
     "명령 옵션 목록을 보려면 Quarn Installer 유틸리티를 --help 옵션과 함께 실행하십시오."},
    {"err_no_comps_selected", "설치할 구성 요소를 지정하지 않았습니다."},
    {"err_no_debpartver", "DebVersion.cpp에서 내부 오류가 발생했습니다. 줄 <줄 번호>"},
    {"err_no_diskspace", "%s 디렉터리에 디스크 공간이 부족합니다. %sMB의 여유 공간을 확보해야 합니다."},
    {"err_no_installed_product", "시스템에 설치된 제품이 없습니다. 설치를 계속할 수 없습니다."},
    {"err_no_inst_types", "이미 설치된 제품에 대해서는 설치 유형을 선택할 수 없습니다."},
    {"err_no_package", "선택한 %s 패키지를 찾을 수 없습니다."},
    {"err_no_pkg_local_src", "FreeBSD에서는 로컬 미디어에서 설치할 수 없습니다."},
    {"err_no_portbal", "%s 파일을 찾을 수 없습니다."},
    {"err_no_product_id", "다운로드 사이트에 ID가 '%s'인 제품이 없습니다."},
    {"err_no_prod_rel_id_advice",
     "설치에 사용 가능한 제품 및 최신 릴리스 목록을 보려면 --show-releases 옵션을 사용하여 Quarn Installer를 실행하십시오. 다운로드 사이트의 모든 제품 및 릴리스 목록을 보려면 --show-all-releases 옵션을 사용하십시오."},
    {"err_no_release_id", "다운로드 사이트에 ID가 '%s'인 릴리스(제품 '%s')가 없습니다."},
    {"err_no_space",
     "서버에서 파일을 다운로드하려면 %s 디렉터리에 있는 것보다 더 많은 여유 디스크 공간이 필요합니다. \n"
     "디스크 공간을 확보해야 합니다."},
    {"err_no_space2", "여유 디스크 공간이 부족하여 파일을 다운로드할 수 없습니다. \n"},
    {"err_opendir", "%s 디렉터리를 열지 못함: %s."},
    {"err_open_missingdir", "%s 디렉터리를 찾을 수 없습니다."},
    {"err_open_port_makefile", "%s을(를) 열 수 없습니다"},
    {"err_opsys_define", "이 버전의 Quarn Installer는 운영 체제를 지원하지 않습니다."},
    {"err_options_write", "%s 옵션 파일에 쓰는 동안 오류가 발생했습니다"},
    {"err_param_invalid", "'%s' 설정을 적용할 수 없습니다. 값('%s')이 올바르지 않습니다"},
    {"err_passwds_missmatch", "지정한 암호가 일치하지 않습니다"},
    {"err_pim_install", "quarn.install.mk 파일을 대상 디렉터리 %s에 복사할 수 없습니다."},
    {"err_pkginst_up2date", "up2date 유틸리티가 필요한 패키지를 설치하지 못했습니다."},
    {"err_pkginst_up2date_exec", "up2date 유틸리티를 실행하지 못했습니다."},
    {"err_pkginst_yum", "Yum 유틸리티가 필요한 패키지를 설치하지 못했습니다."},
    {"err_pkginst_yum_exec", "Yum 유틸리티를 실행하지 못했습니다."},
    {"err_pkginst_zypper", "Zypper 유틸리티가 필요한 패키지를 설치하지 못했습니다."},
    {"err_pkginst_zypper_exec", "Zypper 유틸리티를 실행하지 못했습니다."},
    {"err_pkgopen", "패키지 파일을 열지 못했기 때문에 %s 패키지를 설치할 수 없습니다."},
    {"err_pkgread", "%s 패키지 파일을 읽지 못했습니다."},
    {"err_pkgread_rpmts", "패키지 헤더를 읽지 못했기 때문에 %s 패키지를 설치할 수 없습니다."},
    {"err_pkgtools_wrt",
     "pkgtools 구성 파일을 만들지 못함: \n"
     "%s 파일에 쓸 수 없습니다."},
    {"err_pkg_dwnld",
     "%s 패키지를 다운로드하지 못함: \n"
     "%s"},
    {"err_pkg_info_brief",
     "시스템에 설치된 패키지에 대한 정보를 가져올 수 없음: \n"
     "pkg_info 유틸리티를 실행하지 못했습니다."},
    {"err_pkg_instadd", "패키지를 RPM 트랜잭션에 추가하지 못했기 때문에 %s 패키지를 설치할 수 없습니다."},
    {"err_pkg_readinfo", "%s 포트의 설명을 읽을 수 없음: 데이터 출력이 예기치 않게 끝났습니다."},
    {"err_pkg_tools_mlt",
     "pkgtools 구성 파일을 만들지 못함: \n"
     "%s 템플릿에 여러 대체 항목이 있습니다."},
    {"err_pktools_nosubst",
     "pkgtools 구성 파일을 만들지 못함: \n"
     "%s 템플릿에 대체 항목이 없습니다."},
    {"err_pktools_tmpl",
     "pkgtools 구성 파일을 만들지 못함: \n"
     "%s 템플릿을 열 수 없습니다."},
    {"err_portopt_get", "%s 포트의 기본 포트 옵션 값을 가져오지 못했습니다"},
    {"err_ports_file", "%s 파일에서 포트 아카이브 목록을 찾을 수 없습니다"},
    {"err_ports_makefile", "추출된 포트 아카이브에서 %s/Makefile 파일을 찾을 수 없습니다."},
    {"err_ports_no_template", "구성 파일 템플릿 %s을(를) 찾을 수 없습니다."},
    {"err_port_bad_option", "예기치 않은 옵션 값: %s"},
    {"err_port_idx", "제품 포트 설명을 포트 인덱스에 추가하지 못함:"},
    {"err_port_inst", "%s 포트에서 패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_port_inst_exec", "%s 포트에서 패키지를 설치하는 명령을 실행하지 못했습니다."},
    {"err_port_makefile", "%s 포트에서 Makefile을 찾을 수 없습니다"},
    {"err_port_mk_options", "%s 포트의 옵션 파일을 쓸 수 없음:"},
    {"err_port_mk_options_file", "%s 옵션 파일을 만들 수 없음"},
    {"err_post_actions_failed", "설치 POST 작업을 수행하는 동안 오류가 발생했습니다(자세한 내용은 로그 참조)."},
    {"err_prep_actions_failed", "설치 PREP 작업을 수행하는 동안 오류가 발생했습니다(자세한 내용은 로그 참조). 설치가 롤백되었습니다."},
    {"err_prep_group", "패키지 종속성 문제가 있으므로 요청한 패키지를 설치할 수 없습니다."},
    {"err_prodpkg_read", "제품 패키지에 대한 정보를 읽지 못했습니다."},
    {"err_prodports_install", "제품 포트를 설치하지 못함:"},
    {"err_prod_keypkg", "%s 파일에서 제품의 핵심 패키지 목록을 찾을 수 없습니다"},
    {"err_pupgr_no_port", "portupgrade 유틸리티의 포트를 찾지 못했습니다."},
    {"err_pupgr_port_old",
     "시스템에 있는 포트 컬렉션이 오래되었습니다. \n"
     "이 컬렉션은 portupgrade 유틸리티 버전 %s을(를) 제공하지만 제품을 설치하려면 %s 이상의 버전이 필요합니다."},
    {"err_radiogroup_multiselect", "%s 구성 요소와 %s 구성 요소는 같은 라디오 그룹에 속하므로 동시에 선택할 수 없습니다."},
    {"err_rcfile_open", "설치 프로그램의 구성 파일 %s을(를) 읽을 수 없습니다."},
    {"err_rc_eqsign",
     "'%s'. \n"
     "같음 기호(=)가 없습니다. \n"
     "모든 줄은 'parameter_name=parameter_value' 형식이어야 합니다."},
    {"err_rc_line",
     "'%s' \n"
     "모든 줄은 'parameter_name=parameter_value' 형식이어야 합니다."},
    {"err_rc_param", "rc 파일의 알 수 없는 매개 변수: "},
    {"err_rc_syntax", "Quarn Installer의 구성 파일에 구문 오류가 있습니다:"},
    {"err_rc_value",
     "'%s' - 매개 변수 값이 없습니다. \n"
     "모든 줄은 'parameter_name=parameter_value' 형식이어야 합니다."},
    {"err_regexp_nomem", "정규식을 사용하여 검색하는 동안 시스템 메모리가 부족해졌습니다."},
    {"err_regexp_nomem2", "정규식을 사용하여 검색을 실행하는 동안 시스템 메모리가 부족해졌습니다."},
    {"err_relid_relready", "설치하는 동안 --select-release-id 옵션을 두 번 사용할 수 없습니다."},
    {"err_rel_nocurrent",
     "ID가 '%s'인 제품의 현재 설치된 버전은 더 이상 다운로드 사이트에서 사용할 수 없습니다. \n"
     "소프트웨어 업데이트를 받으려면 사용 가능한 다음 제품 버전으로 업그레이드하십시오."},
    {"err_rel_notfound",
     "지정한 릴리스 버전이 서버에 없습니다. \n"
     "사용 가능한 릴리스 버전을 확인하려면 --show-releases 옵션과 함께 Quarn Installer 유틸리티를 실행하십시오."},
    {"err_rel_notsuit",
     "지정한 릴리스 버전을 설치할 수 없습니다. \n"
     "최신 제품 버전이 이미 시스템에 설치되어 있습니다."},
    {"err_rel_notsupp", "선택한 릴리스 버전은 운영 체제에서 사용할 수 없습니다."},
    {"err_rename", "%s 파일 이름을 %s(으)로 변경할 수 없음: %s"},
    {"err_repodata_badcond", "repodata 리포지토리 '%s'의 오류: 종속성 설명에 알 수 없는 조건 '%s'이(가) 있습니다."},
    {"err_repodata_badnumber", "%s 파일의 숫자 형식이 잘못되었습니다,  %s."},
    {"err_repodata_depname",
     "repodata 리포지토리 '%s'에 오류가 있습니다. \n"
     "종속성 이름이 없습니다."},
    {"err_repodata_sync", "repodata 구성 파일 %s 및 %s에 일치하지 않는 패키지 목록이 있습니다."},
    {"err_repodata_sync2", "repodata 구성 파일 %s 및 %s에 일치하지 않는 패키지 목록이 있습니다."},
    {"err_retry_arg", "옵션 --download-retry-count의 올바르지 않은 인수: 양의 정수여야 합니다"},
    {"err_rmdir", "%s 디렉터리를 삭제할 수 없음: %s"},
    {"err_rmfile1", "%s 파일을 삭제할 수 없습니다. %s은(는) 디렉터리입니다."},
    {"err_rmfile2", "%s 파일을 삭제할 수 없음: %s"},
    {"err_rmhold", "시스템에 제거하지 않도록 지시했기 때문에 %s 패키지를 제거할 수 없습니다."},
    {"err_rpmdb_open", "RPM 데이터베이스를 열지 못했습니다."},
    {"err_rpmtrans_check",
     "패키지를 설치하지 못함: \n"
     "Quarn Installer가 패키지 종속성을 해결할 수 없습니다."},
    {"err_rpmtrans_err", "패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_rpmtrans_failed", "패키지를 설치하는 동안 오류가 발생했습니다."},
    {"err_rpmtrans_fork",
     "RPM 트랜잭션을 실행할 수 없습니다. \n"
     "fork 작업을 수행하지 못함: %s"},
    {"err_rpmtrans_noblock",
     "RPM 트랜잭션을 실행할 수 없습니다. \n"
     "파이프를 비차단 모드로 전환하지 못함: \n"
     "%s"},
    {"err_rpmtrans_pipe",
     "RPM 트랜잭션을 실행할 수 없습니다. \n"
     "파이프를 만들지 못함: %s"},
    {"err_rpmtrans_read",
     "RPM 트랜잭션을 실행하는 동안 오류가 발생했습니다: \n"
     "파이프에서 읽지 못했습니다."},
    {"err_rpmtrans_sig",
     "RPM 트랜잭션을 실행하는 동안 오류가 발생했습니다: \n"
     "시스템에서 처리되지 않은 신호를 받았습니다."},
    {"err_rpm_info_brief",
     "시스템에 설치된 패키지에 대한 정보를 가져올 수 없음: \n"
     "rpm 유틸리티의 출력을 읽지 못했습니다."},
    {"err_rpm_info_full", "시스템에 설치된 패키지에 대한 자세한 정보를 가져올 수 없음:"},
    {"err_rpm_info_full_read",
     "시스템에 설치된 패키지에 대한 자세한 정보를 가져올 수 없음: \n"
     "rpm 유틸리티의 출력을 열지 못했습니다."},
    {"err_rpm_info_full_read_done",
     "시스템에 설치된 패키지에 대한 자세한 정보를 가져올 수 없음: \n"
     "rpm 유틸리티의 출력을 읽지 못했습니다."},
    {"err_rpm_read_config", "RPM 라이브러리를 초기화하지 못했습니다."},
    {"err_selfupg_avail_ver_too_low", "다운로드한 %s 버전은 선택한 제품을 설치하는 데 적합하지 않습니다."},
    {"err_self_upgrade_failed", "Quarn Installer의 최신 버전을 가져올 수 없음: "},
    {"err_self_upgrade_no_md5sum", "새 Quarn Installer 바이너리의 MD5 합계를 다운로드할 수 없습니다."},
    {"err_show_pkglist", "패키지 목록을 표시할 수 없습니다."},
    {"err_spsepval",
     "'%s' 줄에 구문 오류가 있습니다: \n"
     "값을 공백으로 구분해야 합니다."},
    {"err_srclist_backup", "%s 파일을 백업하지 못함:"},
    {"err_srclist_restore", "백업에서 %s 파일을 복원할 수 없음:"},
    {"err_srcs_empty", "패키지를 다운로드할 위치를 지정하지 않았기 때문에 패키지를 가져올 수 없습니다."},
    {"err_src_args", "추가 소스를 잘못 지정함: '%s'"},
    {"err_src_priority",
     "--add-source 옵션을 사용하여 추가 소스를 잘못 지정함: \n"
     "1 ~ 999 범위의 우선 순위를 지정해야 합니다."},
    {"err_src_xmlblist", "--enable-xml-output 옵션과 --show-os-list 옵션은 동시에 사용할 수 없습니다."},
    {"err_ssl_strong_recomended",
     "경고: 관리자 암호가 제3자에게 가로채이지 않도록 \n"
     "보안 연결을 통해 웹 기반 설치 마법사에 연결하는 것이 좋습니다. \n"
     "이렇게 하려면 다음 명령을 실행하십시오: \n"
     "installer_file_name --web-interface --ssl-cert /root/my_server_cert.pem \n"
     "여기서 /root/my_server_cert.pem은 패널에 대한 연결을 보호하는 데 \n"
     "사용할 SSL 인증서 파일의 경로입니다. \n"
     "이 인증서는 인증 기관에서 구입한 유효한 SSL 인증서이거나 \n"
     "자체 서명된 SSL 인증서여야 합니다. \n"
     "보안 위험을 이해하고 보안 연결을 사용하지 않으려면 \n"
     "다음 명령을 실행하십시오: installer_file_name --web-interface --without-ssl. \n"},
    {"err_std_fn_not_match_re", "잘못된 패키지 파일 이름 %s."},
    {"err_stopped_by_user", "사용자 요청으로 설치가 중지되었습니다. "},
    {"err_sysarch", "시스템 아키텍처 유형을 감지하지 못했습니다."},
    {"err_syscache_open", "%s 파일을 열지 못했습니다."},
    {"err_syscache_read", "%s 파일에서 패키지 설명을 읽지 못했습니다."},
    {"err_sysconf_init", "내부 오류: 호출된 함수의 순서가 잘못되었습니다."},
    {"err_sysports_install", "시스템 포트 컬렉션을 설치하지 못함:"},
    {"err_sysrelease", "시스템 릴리스 번호를 감지하지 못했습니다."},
    {"err_sysrelease2", "시스템 릴리스 번호를 감지하지 못했습니다."},
    {"err_timezone_not_configured",
     "시스템에 /etc/localtime 파일이 없습니다. \n"
     "시간대를 설정하려면 root로 tzsetup을 실행하십시오"},
    {"err_tmp_portsdir", "임시 디렉터리를 만들지 못했습니다."},
    {"err_unable_to_satisfy_version",
     "필요한 버전 '%s'을(를) 서버에서 찾을 수 없습니다. \n"
     "다운로드 사이트의 구성 오류 때문에 이 문제가 발생했을 수 있습니다."},
    {"err_undef_wmode", "main.cpp의 내부 오류, 348줄: 알 수 없는 작업 모드입니다."},
    {"err_ungzip_repodata_filelist", "%s 파일의 압축을 풀 수 없음:"},
    {"err_ungzip_repodata_primary", "%s 파일의 압축을 풀 수 없음:"},
    {"err_unkn_arg",
     "명령줄 구문 분석 오류: 옵션 뒤에 더 이상 인수가 없어야 합니다. \n"
     "마지막 옵션 뒤에서 다음 인수가 발견되었습니다: \n"},
    {"err_unkn_comp_status", "제품 구성 요소에 알 수 없는 코드가 할당되었습니다."},
    {"err_unkn_option", "알 수 없는 옵션을 지정했습니다."},
    {"err_unkn_pkgsys", "main.cpp의 내부 오류, 144줄: 알 수 없는 패키지 시스템입니다."},
    {"err_unkn_pkgtype", "Installer.cpp의 내부 오류, 251줄: 알 수 없는 패키지 유형입니다."},
    {"err_unlock_failed", "%s 파일의 잠금을 해제할 수 없음: %s"},
    {"err_unpack_noports", "%s 포트 아카이브 파일에 'ports' 디렉터리가 없습니다."},
    {"err_unpack_ports", "%s 포트 아카이브 파일을 추출하지 못함:"},
    {"err_up2date_configure_failed", "up2date 유틸리티를 구성하지 못했습니다."},
    {"err_user_lost", "Ctrl + D를 눌러 방금 세션을 마쳤습니다."},
    {"err_util_exec", "%s 유틸리티를 실행하는 동안 오류가 발생했습니다."},
    {"err_vendor_define", "운영 체제의 유형을 확인할 수 없습니다."},
    {"err_yum_not_found", "Yum 유틸리티가 시스템에 설치되어 있지 않습니다."},
    {"err_yum_no_repos", "활성화된 Yum 리포지토리가 없습니다. 설치할 수 없습니다."},
    {"err_yum_version_unsupported",
     "Yum의 지원되지 않는 버전이 감지되었습니다(최소 3.2.22가 필요합니다). \n"
     "설치를 계속할 수 없습니다. \n"
     "시스템에 최신 업데이트를 설치하고 다시 시도하십시오."},
    {"err_zypper_not_found", "Zypper 유틸리티가 시스템에 설치되어 있지 않습니다."},
    {"err_zypper_version_unsupported",
     "Zypper의 지원되지 않는 버전이 감지되었습니다(최소 0.11.6이 필요합니다). \n"
     "설치를 계속할 수 없습니다"},
    {"param_password_contains_invalid_characters", "지정한 암호에 지원되지 않는 기호가 있습니다."},
    {"param_password_policy_not_valid", "지정한 암호가 올바르지 않습니다."},
    {"param_password_policy_too_long", "지정한 암호가 너무 길어 암호 정책 요구 사항을 충족하지 않습니다."},
    {"param_password_policy_too_short", "지정한 암호가 너무 짧아 암호 정책 요구 사항을 충족하지 않습니다."},
    {"param_password_policy_too_simple", "지정한 암호가 충분히 복잡하지 않아 암호 정책 요구 사항을 충족하지 않습니다."},
    {"param_password_too_long", "지정한 암호가 너무 깁니다. 암호는 %s자 이하여야 합니다."},
    {"param_password_too_short", "지정한 암호가 너무 짧습니다. 암호는 %s자 이상이어야 합니다."},
    {"param_password_validation_failed", "알 수 없는 이유로 지정한 암호의 유효성을 검사할 수 없습니다."},
    {"param_path_contains_invalid_characters", "지정한 경로에 지원되지 않는 문자가 있습니다. 라틴 문자만 지원됩니다."},
    {"param_path_not_directory", "지정한 경로가 디렉터리가 아닙니다."},
    {"param_path_not_exists", "지정한 경로가 없습니다."},
    {"param_path_not_full", "지정한 경로가 전체 경로가 아닙니다. 전체 경로를 지정하십시오."},
    {"param_path_not_valid", "지정한 경로가 올바르지 않습니다."},
};

}  // namespace

// The destination comes in by reference and belongs to the caller, and nothing is returned, so a
// caller gets no count of rows and no status from here. The texts are handed over with their %s
// marks still in place, since the values are known only when an error is reported. The table sits
// in an unnamed namespace, which lets another source file use the name rows for its own table
// without a clash at link time; this function is the way to its contents from outside. Several
// keys, such as err_hxag_badans and err_hxag_unknans, share one text but remain separate entries.
void fillCatalogErrors_ko_KR(Messages::messages_rep& rep) {
    // No row count is passed and the table has no terminating row, so the length has to come from
    // the array type itself. Keep rows a true array: turned into a pointer, it would lose its
    // size. The size is deduced from the initializer, so adding or removing a row needs no change
    // here.
    assignMessages(rep, rows);
}
