// Brazilian Portuguese texts of the general message set.
#include "messages/fillers.h"

namespace {

// Each row pairs a lookup key with its text; keys stay untranslated, even misspelled ones such as
// "installling_pkgs". Adjacent literals join into one string, so the comma after the key is what
// keeps key and text apart. Placeholders are printf-style: keep their number, type and order, as
// in "diskspace_page_total_required", where the first %.2f is the total and the second the
// available space. Edge spaces matter in fragments: "packages_page_body1" ends with a space and
// "packages_page_body2" starts with one, leaving room for a count between them. Letters such as N,
// P and Q in the menus are input choices, not words to translate.
const MessageText rows[] = {
    {"added_comps_by_deps",
     "Os seguintes componentes serão instalados porque são exigidos pelos componentes que você selecionou:"},
    {"ask_customer_feedback",
     "Gostaria de ajudar a Brax a criar produtos melhores enviando informações \n"
     "sobre problemas de instalação, de upgrade e outros?"},
    {"cancel_uninstallation", "A remoção foi cancelada pelo usuário."},
    {"checking_comps_status", "Detectando os componentes do produto instalados."},
    {"checking_deps", "Verificando se as dependências dos pacotes estão resolvidas."},
    {"check_system_packages", "Verificando os pacotes instalados... "},
    {"components_allready_installed",
     "Você já possui a última versão do(s) produto(s) e todos os componentes selecionados instalados.\n"
     " A instalação não irá continuar."},
    {"components_atleast_one", "Para continuar, você deve selecionar pelo menos um componente."},
    {"components_deny_implicit_remove",
     "Para remover este componente, você precisa primeiro remover os componentes que não podem ser removidos implicitamente: "},
    {"components_install_also", "instalar ou efetuar o upgrade dos seguintes componentes: "},
    {"components_install_remove_them", "Deseja fazer isso?"},
    {"components_page_body1", "Mostrar os componentes do produto:"},
    {"components_page_body2", "Selecione os componentes de %s que deseja instalar:"},
    {"components_page_body3", "Selecione os componentes que deseja instalar:"},
    {"components_page_bottom_bottom_group", "Digitar um número ou uma letra da ação desejada [L]: "},
    {"components_page_bottom_bottom_main", "Digitar um número ou uma letra da ação desejada [N]: "},
    {"components_page_bottom_head_group",
     "(A) Selecionar todos, (D) Desmarcar todos,\n"
     "(L) Voltar à lista de componentes principais,  (Q) Cancelar instalação\n"},
    {"components_page_bottom_head_main",
     "N) Próxima página; P) Voltar;  Q) Cancelar instalação;\n"
     "A) Selecionar todos; D) Desmarcar todos;\n"},
    {"components_page_bottom_toggle_components", "Para selecionar ou desmarcar um componente, digitar o seu número;\n"},
    {"components_page_bottom_toggle_groups", "Digitar o número para alternar o componente ou ver o grupo;\n"},
    {"components_page_hdr", "Lista de componentes principais"},
    {"components_page_hdr1", "Lista de componentes principais de "},
    {"components_page_num_selected", "%s de %s componentes selecionados"},
    {"components_remove_also", "remover os seguintes componentes: "},
    {"components_toggle_also", "Para alternar o estado deste componente, você também precisa"},
    {"components_unmark_also", "desmarcar os seguintes componentes: "},
    {"confirm_reinstallation_of_old_patch",
     "Desejo reinstalar o patch antigo (desmarcar esta caixa de seleção ignorará a reinstalação do patch)"},
    {"confirm_uninstallation", "Tem certeza de que deseja remover %s?"},
    {"confirm_uninstallation_title", "Remoção de %s"},
    {"deploying_prodports", "Implantando as portas do produto..."},
    {"deploying_sysports", "Implantando o arquivo compactado de portas do FreeBSD..."},
    {"deps_long_report",
     "Também foram encontrados outros problemas. Para obter detalhes,\n"
     "consulte o arquivo de registro: %s.\n"},
    {"deps_report_head", "O seguinte pode causar a falha da instalação:"},
    {"diskspace_page_bottom",
     "N) Próxima página; P) Voltar; Q) Cancelar instalação\n"
     "Selecionar uma ação [N]: "},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"diskspace_page_hdr", "Determinando a quantidade de espaço livre em disco"},
    {"diskspace_page_need_free", "Você precisa liberar %.2f Mb.\n"},
    {"diskspace_page_required_in_dirs", "Quantidade de espaço em disco exigida nos diretórios:\n"},
    {"diskspace_page_total_required", "Total exigido: %.2f Mb, disponível %.2f Mb.\n"},
    {"downloading_ports_index", "Tentando efetuar o download do índice de portas..."},
    {"download_completed", "concluído."},
    {"download_done", "foi finalizado."},
    {"download_ext_catalog_feed", "Efetuando o download do feed do catálogo de extensões..."},
    {"download_file", "Download do arquivo "},
    {"dpkg_register_new_arch", "Registrando o suporte à arquitetura %s"},
    {"error_rep_again", "Tente instalar os pacotes novamente mais tarde."},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "Você pode entrar em contato com o suporte técnico das seguintes formas:\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Enviar uma mensagem de e-mail para\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Enviar uma solicitação por meio de um formulário online em\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Ligar para \n"
     "    %s\n"
     "\n"},
    {"error_supp_maybe",
     "Resolva este problema e tente instalar os pacotes novamente.\n"
     "Se você não conseguir resolver o problema sozinho, entre em contato com o suporte técnico do produto."},
    {"error_supp_need", "Entre em contato com o suporte técnico do produto."},
    {"error_supp_none", "Resolva este problema e tente instalar os pacotes novamente."},
    {"error_sys_broken", "Atenção! O seu software pode estar inoperante."},
    {"error_sys_stable", "Nem todos os pacotes foram instalados."},
    {"error_sys_unsure",
     "Advertência! Nem todos os pacotes foram instalados.\n"
     "Verifique se os serviços do seu sistema estão operacionais."},
    {"err_apt_reference",
     "Advertência: O arquivo de configuração do Instalador Quarn contém uma referência errada\n"
     "ao repositório de pacotes APT. Por isso, este repositório não será espelhado."},
    {"err_chk_md5", "Falha em calcular uma soma de verificação do arquivo "},
    {"err_comp_version", "Erro: Não é possível detectar a versão do componente instalado "},
    {"err_dep_from_pkg_unresolved",
     "%s: Não foram encontradas soluções adequadas\n"
     "para a dependência \"%s\".\n"},
    {"err_downl_ports_index", "Advertência: falha em efetuar o download do índice de portas."},
    {"err_get_free_space", "Advertência! Não é possível determinar a quantidade de espaço livre em disco: "},
    {"err_hxagent_connect", "Advertência: Falha em conectar ao HXAgent."},
    {"err_hxagent_connect_rsn", "Advertência! Falha em conectar ao HXAgent: "},
    {"err_hxagent_resp", "Advertência: uma resposta malformada foi recebida do HXAgent."},
    {"err_no_librpm", "Erro: Não é possível instalar pacotes RPM sem a librpm."},
    {"err_no_packages", "Você não especificou quais pacotes devem ser instalados."},
    {"err_no_pagers", "Advertência: Não é possível encontrar as utilidades 'less' ou 'more'."},
    {"err_pkg_clash", "Os pacotes \"%s\" e \"%s\" não podem ser instalados ao mesmo tempo"},
    {"err_pkg_depconfl", "porque \"%s\" entra em conflito com \"%s\"."},
    {"err_pkg_downgrade",
     "Não foi possível efetuar o downgrade do pacote '%s' para a versão %s:\n"
     "  a versão %s está atualmente instalada."},
    {"err_pkg_fileconfl", "devido ao conflito com o arquivo \"%s\""},
    {"err_port_mtime", "Falha em restaurar a hora de criação da porta de "},
    {"err_rc_param", "Advertência! Há um parâmetro desconhecido no arquivo de configuração rc do Instalador Quarn:\n"},
    {"err_read_node_ezlist", "Advertência: não é possível ler uma lista de modelos do nó."},
    {"err_read_port_options", "Advertência: falha em ler as opções padrão da porta "},
    {"err_read_prodsinfo", "Falha em ler as informações do produto do arquivo "},
    {"err_rm_tmpdir", "Advertência! falha em remover o diretório temporário "},
    {"err_send_mail", "Advertência: falha em enviar o relatório de instalação por e-mail."},
    {"err_set_port_options", "Advertência: falha em definir as opções da porta "},
    {"err_set_proxyvar", "Advertência: Falha em definir a variável do ambiente http_proxy."},
    {"err_stat_file", "Falha em obter as informações sobre o arquivo %s: %s"},
    {"err_update_binindex", "Advertência: não é possível atualizar o índice binário."},
    {"err_update_pkg_dbase", "Advertência: Falha em atualizar o banco de dados de pacotes."},
    {"err_update_ports_binindex", "Advertência: não é possível atualizar o índice binário."},
    {"examine_perform", "Iniciando os verificadores de componentes..."},
    {"examine_postsetup", "Verificando os componentes após a atualização"},
    {"examine_presetup", "Verificando os componentes antes da atualização"},
    {"examine_skip_yesno",
     "Prosseguir com a instalação ou o upgrade sem resolver os problemas\n"
     " encontrados pode corromper os seus dados.\n"},
    {"examine_unpassed", "A validação dos componentes detectou pelo menos um problema importante:"},
    {"ezlist_to_install", "Os seguintes modelos serão instalados no Container:"},
    {"ezlist_to_upgrade", "Os seguintes modelos no Container passarão por upgrade:"},
    {"freebsd_configurator_remove_packages", "Removendo os pacotes desnecessários do sistema."},
    {"gen_ports_index", "Criando um arquivo de índice de portas. Esta operação pode levar até uma hora."},
    {"goto_webinterface_url",
     "\n"
     "A interface web está sendo iniciada.\n"
     "  Visitar %s no seu navegador.\n"
     "\n"},
    {"hello_page_body1",
     "Este assistente irá orientá-lo no processo de instalação ou upgrade. Antes de\n"
     "instalar ou efetuar o upgrade de produtos Brax, faça o backup dos seus dados."},
    {"hello_page_body2",
     "Para iniciar a instalação ou o upgrade, pressione N e depois Enter.\n"
     "Para sair do instalador, pressione Q e depois Enter."},
    {"hello_page_body3",
     "------ IMPORTANTE ------\n"
     "\n"
     "* Antes de instalar ou efetuar o upgrade de produtos Brax, faça o backup dos seus dados.\n"
     "\n"
     "* Novas instalações de produto(s) devem ser feitas somente em servidores limpos.\n"
     "  Somente o sistema operacional com a opção de rede deve estar\n"
     "  instalado para novas instalações.\n"
     "  A Zorvandel não se responsabiliza por danos resultantes da instalação\n"
     "  de produtos em um servidor com qualquer coisa que não seja uma instalação nova do\n"
     "  sistema operacional para o qual a instalação do produto foi destinada.\n"
     "\n"
     "Ao usar este Assistente, você concorda com os termos e condições descritos em\n"
     "https://www.example.com/legal/terms-of-use/ e com os do Contrato de Licença do\n"
     "Usuário Final do Quarn."},
    {"hello_page_bottom",
     "N) Próxima página;  Q) Cancelar instalação\n"
     "Selecionar uma ação [N]: "},
    {"hello_page_hdr", "Bem Vindo à Instalador Quarn e ao Assistente de Upgrade!"},
    {"hostname_check_failed",
     "O nome do host deve ser resolvido para o endereço IP correto do seu servidor, a menos que você esteja usando a tradução de endereços de rede (NAT).\n"
     "\n"
     "Saia do Instalador Quarn, corrija o problema de resolução do nome do host\n"
     "e tente instalar novamente.\n"
     "Você pode ignorar a verificação do nome do host e continuar a instalação, porém,\n"
     "nesse caso, o instalador não pode garantir uma instalação bem-sucedida.\n"
     "Deseja continuar?"},
    {"hxagent_new_packages", "Os seguintes novos pacotes serão instalados no Container:"},
    {"hxagent_ready", "Conectado ao HXAgent com sucesso."},
    {"hxagent_succeed", "HXAgent instalou os pacotes com sucesso."},
    {"hxagent_using", "Foram detectados contêineres Halvenzia. Tentando conectar ao HXAgent..."},
    {"ignored_hostname_chk",
     "Advertência: A verificação do nome do host falhou.\n"
     "%s\n"
     "O nome do host deve ser resolvido para o endereço IP correto do seu servidor, exceto\n"
     "nos casos em que você usa a tradução de endereços de rede (NAT).\n"
     "O instalador continuará a instalação ignorando a verificação do nome do host,\n"
     "porém, há chances de que o produto não seja instalado corretamente.\n"},
    {"indexing_prod_ports", "Adicionando as descrições das portas do produto ao índice de portas..."},
    {"installing_pkglist", "Instalando os seguintes pacotes:"},
    {"installing_using_ez", "Instalando o componente selecionado usando modelos EZ."},
    {"installling_pkgs", "Instalando os pacotes"},
    {"install_again",
     "Aviso: Uma nova construção do produto foi lançada enquanto o Instalador Quarn instalava os pacotes.\n"
     "Deseja instalá-la?"},
    {"install_cvsup", "Instalando a utilidade cvsup..."},
    {"install_error", "Foram encontrados alguns erros durante a instalação."},
    {"install_install_package", "Instalando o pacote "},
    {"install_install_port", "Instalando a porta "},
    {"install_ok", "Os pacotes foram instalados com sucesso."},
    {"install_portupgrade", "Instalando a utilidade portupgrade..."},
    {"install_remove", "Removendo o pacote "},
    {"install_start", "Iniciando a instalação de pacotes"},
    {"install_upgrade_port", "Efetuando o upgrade da porta "},
    {"insttypes_page_body", "Tipos de instalação do produto:"},
    {"insttypes_page_bottom",
     "N) Continuar a instalação com o tipo selecionado; P) Ir para a página anterior; Q) Cancelar instalação;\n"
     "L) Ver ou alterar os componentes marcados para instalação;\n"
     "Para selecionar um tipo de instalação ou escolher outro produto, digitar o número respectivo;\n"
     "Selecionar uma ação [N]: "},
    {"insttypes_page_hdr", "Selecionar o tipo de instalação"},
    {"insttypes_page_hdr1", "Selecionar o tipo de instalação de %s"},
    {"kernel_in_install_list", "É necessária a instalação de um novo kernel.\n"},
    {"kernel_update_question",
     "Deseja instalar o novo kernel do sistema?\n"
     "Você precisará reiniciar o sistema após a instalação do novo kernel."},
    {"major_updates_skipped",
     "As atualizações disponíveis não foram instaladas porque são atualizações principais, e a instalação\n"
     "de tais atualizações no modo em lote é proibida pela opção atualmente aplicada\n"
     " --disable-major-updates.\n"},
    {"message_enter_url", "Digitar a URL: "},
    {"message_press_enter", "(pressione Enter para continuar)"},
    {"mirroring_mode_is_deprecated",
     "A funcionalidade de espelhamento pode ser removida das\n"
     "versões futuras do Instalador Quarn.\n"
     "Visite https://kb.example.com/article/1001 para saber como\n"
     "configurar espelhos usando a utilidade rsync."},
    {"Mordival", "Instalador do Quarn"},
    {"need_also_message",
     "Os componentes que você selecionou exigirão a instalação de pacotes dos seguintes componentes: \n"},
    {"need_also_remove_message",
     "Os componentes que você selecionou exigirão a remoção de pacotes dos seguintes componentes: \n"},
    {"new_build_avail", "Advertência: Uma nova construção do produto está disponível no servidor."},
    {"not_canceled_yet", "Não é possível parar o processo em segundo plano. A tarefa está em andamento."},
    {"no_base_ez", "Advertência: não foi encontrado um modelo EZ para o componente base no nó."},
    {"no_ports_index", "O índice de portas não foi encontrado no sistema."},
    {"options_page_body1",
     " componentes selecionados para instalação exigem a especificação de determinadas definições.\n"},
    {"options_page_body2", "Os parâmetros dos componentes %s exigem especificação.\n"},
    {"options_page_body3", "Agora você precisa definir cada parâmetro que for solicitado.\n"},
    {"options_page_body4", "Os parâmetros de todos os componentes já foram definidos.\n"},
    {"options_page_body5",
     "\n"
     "Componente '%s': todos os parâmetros exigidos foram definidos.\n"
     "\n"
     "R) Redefinir os valores que acabei de digitar; N) Prosseguir\n"
     "Selecionar uma ação [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Componente: %s\n"
     "\n"},
    {"options_page_body7", "Digitar um número para selecionar um item [%s]: "},
    {"options_page_bottom",
     "N) Começar a especificar os parâmetros de todos os componentes,\n"
     "L) Voltar à lista de componentes principais, Q) Cancelar instalação\n"
     "Selecionar uma ação [N]: "},
    {"options_page_bottom2",
     "N) Começar a especificar os parâmetros de todos os componentes;\n"
     "U) Especificar somente os parâmetros não definidos;\n"
     "L) Voltar à lista de componentes principais; Q) Cancelar instalação\n"
     "Selecionar uma ação [N]: "},
    {"options_page_bottom3",
     "R) Redefinir os parâmetros de todos os componentes;\n"
     "N) Ignorar a especificação dos parâmetros;\n"
     "L) Voltar à lista de componentes principais; Q) Cancelar instalação\n"
     "Selecionar uma ação [N]: "},
    {"options_page_hdr", "Especificação dos parâmetros dos componentes"},
    {"options_select_all_IPs", "Usar todos os endereços IP"},
    {"os_win2003_not_supported",
     "O Windows Server 2003 não é mais suportado pelo Quarn. Recomendamos que você use versões posteriores do sistema operacional, considerando a nossa política de ciclo de vida (https://kb.example.com/article/1002)."},
    {"packages_install_kernel", "Advertência: um novo kernel do sistema precisa ser instalado."},
    {"packages_no_reqpackages", "Nenhum pacote adicional é exigido para a instalação dos componentes selecionados."},
    {"packages_page_body1", "Existem "},
    {"packages_page_body2",
     " pacotes exigidos para que o produto funcione corretamente, que\n"
     "não foram encontrados no seu sistema.\n"},
    {"packages_page_body3", "Existem "},
    {"packages_page_body4",
     " pacotes que precisam passar por upgrade\n"
     "para instalar o produto.\n"},
    {"packages_page_body5", "Existem "},
    {"packages_page_body6", " pacotes que estão instalados, mas serão removidos.\n"},
    {"packages_page_body7", "O tamanho total dos pacotes do sistema que o Instalador Quarn irá baixar é: "},
    {"packages_page_body8", "A fonte atual dos pacotes do sistema é "},
    {"packages_page_body9", "Os pacotes serão armazenados em "},
    {"packages_page_bottom",
     "N) Instalar os pacotes;\n"
     "S) Mostrar uma lista de pacotes; L) Voltar à lista de componentes principais;\n"
     "Q) Cancelar instalação; \n"
     "Selecionar uma ação [N]: "},
    {"packages_page_hdr", "Preparando o seu sistema para a instalação do produto"},
    {"packages_reqpackages", "Lista de pacotes padrão exigidos para a instalação do produto\n"},
    {"pkg_select_depend", "    \"%s\" de \"%s\""},
    {"pkg_select_reason", "O pacote \"%s\" foi escolhido devido às seguintes dependências:"},
    {"ports_cvsup_file_exist", "Sobregravar o '/usr/local/etc/supfile' existente?"},
    {"ports_default_sites", "Usar os sites padrão"},
    {"ports_donot_update", "Não atualizar as portas"},
    {"ports_dont_touch",
     "Recomendamos que você use o instantâneo de portas fornecido com esta versão\n"
     "do produto pelos seguintes motivos: há pacotes binários do sistema pré-compilados\n"
     "disponíveis para este instantâneo, o que reduz o tempo de instalação do produto;\n"
     "O produto foi testado neste instantâneo e não garantimos que\n"
     "o produto funcione corretamente em outros instantâneos de portas.\n"
     "\n"
     "Ainda deseja usar as suas portas instaladas?"},
    {"ports_do_csvup", "Deseja atualizar a sua coleção de portas?"},
    {"ports_enter_cvs_host", "Digitar o nome do host ou o endereço IP do servidor do repositório de portas"},
    {"ports_enter_fileurl", "Digitar o nome do arquivo ou a URL do arquivo compactado de portas"},
    {"ports_enter_urls_sep_by_spaces", "Especificar as URLs separadas por espaços em branco"},
    {"ports_page_body1", "URL ou caminho local para o tarball da coleção de portas do FreeBSD:"},
    {"ports_page_body15", "Descompactar a coleção de portas do FreeBSD no seguinte diretório:"},
    {"ports_page_body2",
     "Substituir o local padrão dos arquivos de distribuição pelo seguinte (URL ou caminho local):"},
    {"ports_page_body3", "Atualização das portas:"},
    {"ports_page_bottom1", "N) Próxima página; P) Voltar;  Q) Cancelar instalação\n"},
    {"ports_page_bottom2", "S) Alterar a fonte da coleção de portas;\n"},
    {"ports_page_bottom3",
     "M) Definir o site mestre;\n"
     "U) Configurações da atualização das portas;\n"
     "\n"
     "Selecionar uma ação [N]: "},
    {"ports_page_hdr", "Selecionar a fonte de atualizações do sistema"},
    {"ports_update_by", "Atualizar as portas por "},
    {"prep_ports", "Preparando as portas para a instalação do produto:"},
    {"press_enter_to_exit", "Pressione ENTER para sair ..."},
    {"process_apt_get_update", "Sincronizando os arquivos de índice do pacote Debian APT..."},
    {"process_clean_space", "Removendo os arquivos temporários..."},
    {"process_collecting_error_details", "Coletando os detalhes do erro no arquivo de registro..."},
    {"process_configure_zypper_sources", "Configurando as fontes do zypper..."},
    {"process_done", "feito"},
    {"process_failed", "falha"},
    {"process_install_patches", "Instalando os patches..."},
    {"process_patches_installed", "Os patches foram instalados com sucesso."},
    {"process_restore_zypper_sources", "Restaurando as fontes do zypper..."},
    {"process_update_yum", "Tentando atualizar a utilidade Yum..."},
    {"progress_stage_download", "Efetuando o download dos pacotes"},
    {"progress_stage_init", "O Instalador Quarn foi iniciado"},
    {"progress_stage_prep", "Preparando o sistema"},
    {"progress_stage_resolv", "Resolvendo o pacote"},
    {"proxy_auth", " Autenticar no proxy como o usuário "},
    {"proxy_enter_host", "Digitar o nome do host do proxy (uma string vazia significa nenhum proxy)"},
    {"proxy_enter_password", "Digitar a senha"},
    {"proxy_enter_port", "Digitar o número da porta do proxy"},
    {"proxy_enter_username", "Digitar o nome de usuário (uma string vazia significa que a autenticação não é exigida)"},
    {"proxy_no_auth", " Não usar a autenticação do proxy."},
    {"proxy_no_proxy", " Não usar proxy."},
    {"proxy_page_body",
     "Se você estiver atrás de um firewall e usar um proxy HTTP, deve especificar o servidor proxy abaixo.\n"
     "Se o seu proxy exigir autenticação, selecione \"Usar autenticação\"\n"
     "e especifique o nome de usuário e a senha"},
    {"proxy_page_bottom",
     "N) Próxima página; P) Voltar;  Q) Cancelar instalação;\n"
     "S) Selecionar o servidor proxy; A) Usar autenticação;\n"
     "Selecionar a ação exigida [N]: "},
    {"proxy_page_hdr", "Configuração do proxy HTTP"},
    {"proxy_proxy_host", " Usar o proxy em host:porta "},
    {"question_continue", "Deseja continuar?"},
    {"reading_node_ezlist", "Lendo uma lista de modelos EZ disponíveis no nó..."},
    {"reading_vps_ezlist", "Lendo uma lista de modelos instalados no Container."},
    {"read_dir_pkginfo", "Lendo as informações sobre os pacotes do diretório %s..."},
    {"read_dir_pkglist", "Lendo uma lista de pacotes do diretório "},
    {"read_system_packages", "Restaurando as informações sobre os pacotes instalados... "},
    {"releases_no_avail",
     "A instalação não irá continuar porque o seu sistema operacional\n"
     "\"%s\" não é suportado.\n"
     "\n"
     "Consulte https://www.example.com/products/system-requirements/ para obter\n"
     "a lista completa dos sistemas operacionais suportados.\n"},
    {"releases_no_selected", "Você não selecionou nenhuma versão."},
    {"releases_page_body", "As seguintes versões do produto estão disponíveis:"},
    {"releases_page_bottom",
     "N) Ir para a próxima página; P) Ir para a página anterior; Q) Cancelar instalação\n"
     "Para selecionar uma versão, digitar o número respectivo;\n"
     "Selecionar uma ação [N]: "},
    {"releases_page_hdr", "Selecionar os produtos desejados e suas versões"},
    {"releases_reporter_list_empty", "Não há versões do produto adequadas"},
    {"releases_reporter_no_updates",
     "Não há atualizações. Você tem as versões mais recentes dos componentes instalados"},
    {"releases_upgrade_request1", "Você tem a versão do produto "},
    {"releases_upgrade_request2",
     " instalada.\n"
     "Deseja substituí-la?"},
    {"removed_comps_by_deps",
     "Os seguintes componentes serão removidos porque entram em conflito com os componentes que você selecionou para instalar ou exigem componentes que você selecionou para remover:"},
    {"retype_password", "Digitar a senha novamente: "},
    {"searching_need_pkgs", "Determinando os pacotes que precisam ser instalados."},
    {"select_item_number", "Para selecionar um item, digitar o número respectivo;"},
    {"source_enter_path", "Especificar um caminho absoluto para o arquivo .inf3"},
    {"source_enter_target",
     "Especificar um caminho para o diretório onde os pacotes do produto baixados serão armazenados"},
    {"source_enter_url", "Especificar uma URL do diretório onde o arquivo .inf se encontra"},
    {"source_from_local", "Mídia local"},
    {"source_from_network", "Outro site da rede"},
    {"source_from_quarn", "Servidor Brax"},
    {"source_page_body",
     "Você pode instalar produtos usando qualquer uma das seguintes fontes:\n"
     "\n"
     " * Mídia local\n"
     " * Servidor oficial da Brax\n"
     " * Outro site da rede\n"},
    {"source_page_bottom",
     "N) Próxima página; P) Voltar;  Q) Cancelar instalação\n"
     "S) Alterar a fonte; T) Alterar o diretório de destino;\n"
     "Selecionar uma ação e pressionar ENTER [N]: "},
    {"source_page_hdr", "Selecionar a fonte do software do produto"},
    {"source_product_source", " Instalar os produtos de "},
    {"source_select_source",
     "Especificar o local dos pacotes de distribuição do produto:\n"
     "(1) Mídia local, (2) Servidor oficial de atualizações do Quarn, (3) Outro servidor: "},
    {"source_system_source", " Instalar os pacotes do sistema exigidos de "},
    {"source_target_dir", "Armazenar os arquivos baixados em: "},
    {"status_busy", "Outra instância do Instalador Quarn já está funcionando."},
    {"status_daemon_launched", "O daemon do Instalador Quarn foi iniciado."},
    {"status_daemon_launch_error",
     "Não é possível iniciar o servidor web. Verifique o motivo no registro do Instalador Quarn."},
    {"status_locked_by_another", "A operação de atualização foi travada por outro processo de atualização."},
    {"status_not_locked", "O Instalador Quarn não está funcionando."},
    {"std_tmpl_detected",
     "Advertência: não é possível instalar o produto usando modelos EZ porque foram encontrados modelos padrão dentro do Container."},
    {"strong_yesno_bottom", "Digitar Yes ou No: \n"},
    {"system_native_pkg_managers_disabled",
     "O uso de gerenciadores de pacotes nativos (como yum e zypper) não é suportado\n"
     "pelo produto que está sendo instalado.\n"},
    {"updating_pkg_dbase", "Atualizando o banco de dados de pacotes usando a utilidade pkgdb..."},
    {"updating_ports", "Atualizando as portas usando a utilidade cvsup..."},
    {"updating_ports_binindex", "Atualizando o índice binário de portas."},
    {"upgrade_from_not_supported_versions",
     "Você pode efetuar o upgrade de %s somente para %s ou anterior. Se quiser efetuar o upgrade para a última versão, consulte o seguinte artigo: %s"},
    {"usage10",
     "Uso: zorvandel_installer [OPÇÕES]\n"
     "\n"
     " Fonte de atualizações do produto e do sistema operacional:\n"
     "  --source <URL ou caminho absoluto>\n"
     "                         URL (http://mirror.example.com/) ou caminho absoluto\n"
     "                         para um diretório que contém o arquivo .inf3 de nível superior \n"
     "                         (products.inf3 ou versions.inf3) no seu disco rígido.\n"
     "  Exemplos:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         Não usar as atualizações do sistema operacional fornecidas\n"
     "                         com o Quarn e outros produtos\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Especificar uma fonte adicional de pacotes.\n"
     "                         Você pode especificar um dos seguintes tipos\n"
     "                         de fonte: repodata, directory.\n"
     "                         Esta opção está obsoleta. Use por sua conta e risco.\n"
     "  Exemplos:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Mostrar os tipos de fonte possíveis para --add-source\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Mostrar as fontes adicionais que você configurou\n"
     "\n"
     " Opções do servidor proxy:\n"
     "    --proxy-host <host>  Ao usar um servidor proxy ou um firewall, use esta\n"
     "                         opção para especificar o nome de domínio do servidor proxy\n"
     "                         ou o endereço IP.\n"
     "\n"
     "    --proxy-port <port>  A porta padrão para conexão ao servidor proxy é 3128.\n"
     "                         Se o seu servidor proxy usar um número de porta diferente,\n"
     "                         você deve especificá-lo usando esta opção.\n"
     "\n"
     "    --proxy-user <user>  Definir o nome de usuário para autorização no servidor proxy\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Definir a senha para autorização no servidor proxy\n"
     "\n"
     " Selecionar uma versão do produto:\n"
     "    --select-product-id <product id>\n"
     "                         Selecionar o produto especificando o seu ID. Para ver a\n"
     "                         lista de todos os IDs de produtos suportados, use a\n"
     "                         opção --show-all-releases.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         Use esta opção para especificar a versão do produto que você\n"
     "                         deseja instalar ou cujas propriedades você deseja ver.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Selecionar a última versão do produto disponível para\n"
     "                         o seu sistema operacional\n"
     "\n"
     "    --select-release-current\n"
     "                         Selecionar a mesma versão do produto que está instalada\n"
     "                         no seu servidor\n"
     "\n"
     "    --tier               Restringir as versões do produto disponíveis às últimas\n"
     "                         que pertencem aos níveis de lançamento selecionados. Você pode\n"
     "                         especificar vários níveis separando-os com uma vírgula.\n"
     "                         Por exemplo: --tier stable,release,testing\n"
     "\n"
     "    --all-versions       Não filtrar as versões do produto disponíveis pelos níveis\n"
     "                         a que pertencem.\n"
     "                         A partir do Instalador Quarn 3.11, cada versão\n"
     "                         do produto está associada a um ou vários níveis de lançamento.\n"
     "                         Por padrão, somente a última versão do nível \"stable\"\n"
     "                         e a versão do produto atualmente instalada são\n"
     "                         mostradas.\n"
     "                         Você pode usar esta opção para trabalhar com o Instalador\n"
     "                         desconsiderando o novo esquema de níveis de lançamento.\n"
     "\n"
     " Opções para selecionar componentes:\n"
     "    --installation-type <type name>\n"
     "                         Instalar um conjunto predefinido de componentes.\n"
     "                         Esta opção pode ser usada somente para instalar\n"
     "                         o produto. Ela não está disponível se uma versão do produto\n"
     "                         já estiver instalada no servidor.\n"
     "\n"
     "    --install-component <component id>\n"
     "                         Instalar o componente do produto com o identificador\n"
     "                         especificado\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         Remover o componente do produto com o identificador especificado\n"
     "\n"
     "    --install-everything\n"
     "                         Instalar todos os componentes da versão do produto selecionada\n"
     "\n"
     "    --remove-everything\n"
     "                         Remover todos os componentes da versão do produto selecionada\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         Efetuar o upgrade de todos os componentes instalados da versão\n"
     "                         do produto selecionada\n"
     "\n"
     " As opções para selecionar o produto, o lançamento e os componentes dependem da ordem.\n"
     " Elas devem ser usadas na seguinte ordem:\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component ou --install-everything ou --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Bloquear a instalação de atualizações principais no modo em lote.\n"
     "                         Somente patches podem ser instalados se esta opção estiver ativada.\n"
     "                         Esta opção está desativada por padrão.\n"
     "\n"
     " Opções do instalador:\n"
     "    --allow-kernel-install\n"
     "                         Permitir o upgrade do kernel. Por padrão, o Instalador \n"
     "                         Quarn não efetua nenhum upgrade do kernel.\n"
     "                         Observe que o Instalador Quarn instala novos kernels no\n"
     "                         sistema, deixando o kernel anterior de lado para que \n"
     "                         você possa voltar a ele a qualquer momento.\n"
     "\n"},
    {"usage20",
     "    --install-system-only\n"
     "                         Instalar somente os pacotes do sistema exigidos para a instalação\n"
     "                         do produto. Não instalar os pacotes do produto.\n"
     "\n"},
    {"usage30",
     "    --no-space-check     Instalar os pacotes mesmo com pouco espaço em disco.\n"
     "\n"
     "    --skip-components-check\n"
     "                         Não executar nenhum script de validação do estado do ambiente,\n"
     "                         incluindo a verificação do produto antes do upgrade, que procura\n"
     "                         possíveis problemas que podem surgir após o upgrade.\n"
     "                         Esta opção destina-se ao uso no modo autônomo\n"
     "                         do Instalador Quarn e não é recomendada para\n"
     "                         uso em outros modos.\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         Alterar uma definição de um componente do produto.\n"
     "                         Para ver uma lista de todas as definições disponíveis, use \n"
     "                         a opção --show-options.\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         Especificar o número de novas tentativas de determinadas operações de download.\n"
     "\n"
     " Use as seguintes opções para selecionar e instalar pacotes\n"
     " e configurar espelhos:\n"
     "    --show-releases      Especifique esta opção para restaurar uma lista das versões\n"
     "                         do produto disponíveis para o sistema operacional em que o\n"
     "                         Instalador Quarn é executado. Você receberá\n"
     "                         uma lista de identificadores e descrições\n"
     "                         de lançamentos. Os identificadores de lançamento são aquilo\n"
     "                         com que você precisará lidar.\n"
     "\n"
     "    --show-all-releases  Esta opção mostra todas as versões do produto disponíveis no\n"
     "                         servidor oficial de atualizações de produtos. Os IDs de produtos\n"
     "                         são listados na primeira coluna, os IDs das versões\n"
     "                         do produto na segunda coluna e os nomes dos\n"
     "                         produtos na terceira coluna.\n"
     "\n"
     "    --show-os-list       Use esta opção para descobrir em quais sistemas operacionais\n"
     "                         a versão do produto que você selecionou pode ser executada.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Mostrar os nomes dos conjuntos predefinidos de componentes\n"
     "                         do produto selecionado.\n"
     "\n"
     "    --show-components    Use esta opção para obter as informações sobre os\n"
     "                         componentes disponíveis para a versão do produto selecionada.\n"
     "                         As descrições e os nomes dos componentes serão exibidos.\n"
     "                         Os nomes dos componentes são o que você precisa especificar ao\n"
     "                         selecionar componentes adicionais para instalar.\n"
     "\n"
     "    --show-options       Esta opção pode ser usada somente com a opção --show-components.\n"
     "                         Use-a se quiser ver as definições\n"
     "                         de instalação disponíveis.\n"
     "\n"
     "    --show-packages      Mostrar os pacotes adicionais exigidos para a instalação dos\n"
     "                         componentes selecionados.\n"
     "\n"
     "    --mirror-os <id>     Esta opção ativa o recurso de espelhamento no\n"
     "                         Instalador Quarn. Se você quiser espelhar\n"
     "                         versões do produto para diferentes sistemas operacionais,\n"
     "                         deve especificar esta opção para cada sistema operacional.\n"
     "\n"
     "    --reinstall-patch    Forçar a reinstalação de patches de todos os produtos selecionados.\n"
     "\n"
     " Opções de interação com outro software:\n"
     "    --enable-xml-output  Especifique esta opção para ter toda a saída do\n"
     "                         Instalador Quarn no formato XML. Observe que\n"
     "                         esta opção não permite que o Instalador Quarn\n"
     "                         informe erros pelo código de saída. O código de saída é sempre zero\n"
     "                         e todos os erros são informados na saída XML.\n"
     "\n"
     "    --query-status       Use esta opção para descobrir se o Instalador Quarn\n"
     "                         está ativo. Isso retornará um código\n"
     "                         de saída (0 - o Instalador Quarn está ocioso,\n"
     "                         1 - o Instalador Quarn está em execução e ocupado)\n"
     "                         ou uma saída no formato XML.\n"
     "\n"
     "    --check-updates      Especifique esta opção para verificar no servidor de atualizações\n"
     "                         as atualizações aplicáveis à versão do seu produto.\n"
     "                         Será exibida uma lista de lançamentos para os quais você pode\n"
     "                         atualizar ou efetuar o upgrade.\n"
     "  Exemplo:\n"
     "    --select-product-id tilsem --check-updates\n"
     " (primeiro você precisa selecionar um produto e \n"
     "  depois especificar o que deseja fazer com ele.)\n"
     "\n"
     "    --no-daemon          Executar o processo de instalação em primeiro plano\n"
     "\n"
     "    --web-interface      Abre o assistente de instalação baseado na Web em\n"
     "                         um navegador da Web.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Especifica o caminho para o arquivo do certificado SSL que\n"
     "                         deve ser usado para proteger as conexões.\n"
     "\n"
     "    --without-ssl        Especifica que as conexões com o assistente de instalação\n"
     "                         baseado na Web não serão protegidas.\n"
     "\n"
     " Substituir os resultados da detecção do sistema operacional:\n"
     "    --override-os-name <arg>\n"
     "                         Substituir o nome do sistema operacional detectado\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Substituir o fornecedor do sistema operacional detectado\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Substituir a versão do sistema operacional detectada\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Substituir a arquitetura do sistema operacional detectada\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Substituir o ambiente detectado\n"
     "                         (os valores possíveis são 'dedicated', 'hx', 'vserver')\n"
     "\n"
     " Opções da interface de usuário interativa:\n"
     "    --no-clear           Não limpar a tela ao passar entre as páginas do assistente\n"
     "\n"
     " Opções de controle de feedback:\n"
     "    --enable-feedback    Iniciar o envio automático de relatórios sobre problemas de\n"
     "                         instalação, upgrade e outros do Quarn para a Brax.\n"
     "                         Esta opção se aplica a TODAS as operações futuras com\n"
     "                         o Quarn.\n"
     "    --disable-feedback   Parar o envio automático de relatórios sobre problemas de\n"
     "                         instalação, upgrade e outros do Quarn para a Brax.\n"
     "                         Esta opção se aplica a TODAS as operações futuras com\n"
     "                         o Quarn.\n"
     "    \n"
     " Opções gerais:\n"
     "    --target <dir>       O diretório onde os arquivos baixados devem ser armazenados.\n"
     "\n"
     "    --notify-email <email>\n"
     "                         Use esta opção para que o Instalador Quarn\n"
     "                         lhe envie relatórios de status por e-mail.\n"
     "                         Um relatório de conclusão bem-sucedida inclui uma lista dos\n"
     "                         pacotes instalados ou com upgrade, com um registro detalhado.\n"
     "\n"
     "    --truncate-log       Limpar o arquivo de registro ao iniciar o Instalador Quarn\n"
     "\n"
     "    --separate-log       Usar um novo arquivo de registro a cada início do Instalador Quarn\n"
     "\n"
     "    --debug              Ativar a saída detalhada no arquivo de registro\n"
     "\n"
     "    --version            Mostrar a versão do Instalador Quarn\n"
     "\n"
     "    --usage,\n"
     "    --help               Mostrar esta página de ajuda\n"
     "\n"},
    {"usage40",
     " Opções específicas do FreeBSD:\n"
     "    --use-existing-ports\n"
     "                         FreeBSD-specific option  \n"
     "                         (Você pode usar isso para preparar a máquina para a instalação do produto.)\n"
     "   --cvsup-host <hostname>\n"
     "                         Nome do host do servidor CVS para restaurar as atualizações das portas do FreeBSD  \n"
     "\n"},
    {"user_canceled", "Interrompido pelo usuário"},
    {"warning_old_patch_is_not_reinstalled",
     "Advertência: você instalou um patch mais recente do que o disponível na fonte de instalação selecionada. Reinstalar ou não instalar o patch disponível ao atualizar os componentes do produto pode danificar a instalação do produto. Para garantir que o produto funcione após a atualização, você deve especificar uma fonte de instalação com os patches mais recentes (por exemplo, a oficial). Recomenda-se cancelar a instalação e mudar para uma fonte de instalação com as atualizações mais recentes."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Você pode utilizar '--reinstall-patch' para forçar a reinstalação do patch antigo."},
    {"warn_apt_cdrom_in_source",
     "Advertência: Foram detectadas fontes de CD/DVD na lista de fontes do APT.\n"
     "Isso pode fazer com que o Instalador Quarn trave quando o APT tentar instalar algo do CD/DVD."},
    {"warn_deprecated_option",
     "Advertência: A opção '%s' da linha de comando ou do arquivo de configuração está obsoleta."},
    {"webinterface_exit_by_timeout", " O Instalador Quarn foi fechado devido a um longo período de inatividade."},
    {"wizard_cancel", "Cancelar instalação"},
    {"wizard_current_settings", "Configurações atuais:"},
    {"wizard_invalid_input",
     "Para selecionar ou desmarcar um item, digitar o número respectivo.\n"
     "Para executar uma ação, digitar a letra respectiva.\n"
     "Digitar um número ou uma letra: "},
    {"wizard_listed_only", "Digitar um dos caracteres listados."},
    {"wizard_next", "Próxima página"},
    {"wizard_no_item_num", "Não há nenhum item com este número na lista."},
    {"wizard_no_such_file", "Não há tal arquivo ou diretório"},
    {"yesno_bottom",
     "Y) Sim;  N) Não\n"
     "Digitar Y para sim, ou N para Não: "},
};

}  // namespace

// Writes into the caller's object through the non-const reference and returns nothing, so the
// result is seen only in rep. The function has external linkage while the table sits in an unnamed
// namespace, so other language files can have their own array called rows without a clash at link
// time.
void fillCatalogGeneral_pt_BR(Messages::messages_rep& rep) {
    // The array goes in by name, with no separate count, and the table has no end-marker row. Its
    // bound comes from the initializer, so adding or removing a row needs no change here. The rows
    // are constant and have static storage, so they stay valid for the whole run of the program,
    // also after this call returns.
    assignMessages(rep, rows);
}
