// Spanish texts of the general message set.
#include "messages/fillers.h"

namespace {

// Pairs each message key with its Spanish text. Adjacent literals join into one string, so a line
// breaks only where \n is written. Placeholders must keep their number, order and type when a text
// is edited: err_pkg_downgrade takes three %s, diskspace_page_total_required two %.2f. Some texts
// are fragments whose edge spaces matter, such as "Se requieren " and " paquetes para que...",
// which are worded to surround a number. Menu letters stay as they are while the words change, so
// P) stands beside "Atrás". Rows are not in strcmp order: "checking_deps" precedes
// "check_system_packages" although '_' sorts before 'i', so a strcmp binary search could miss
// keys.
const MessageText rows[] = {
    {"added_comps_by_deps",
     "Se instalarán los siguientes componentes porque los requieren los componentes seleccionados:"},
    {"ask_customer_feedback",
     "¿Desea ayudar a Brax a mejorar sus productos enviando información \n"
     "sobre problemas de instalación, actualización y otros?"},
    {"cancel_uninstallation", "El usuario ha cancelado la eliminación."},
    {"checking_comps_status", "Detectando los componentes del producto instalados."},
    {"checking_deps", "Comprobando si se han resuelto las dependencias de los paquetes."},
    {"check_system_packages", "Comprobando los paquetes instalados... "},
    {"components_allready_installed",
     "Ya tiene la versión más reciente del producto o productos y todos los componentes seleccionados\n"
     " instalados. La instalación no continuará."},
    {"components_atleast_one", "Para continuar, debe seleccionar al menos un componente."},
    {"components_deny_implicit_remove",
     "Para eliminar este componente, primero debe eliminar los componentes que no pueden eliminarse implícitamente: "},
    {"components_install_also", "instalar o actualizar los siguientes componentes: "},
    {"components_install_remove_them", "¿Desea hacerlo?"},
    {"components_page_body1", "Mostrar los componentes del producto:"},
    {"components_page_body2", "Seleccione los componentes de %s que desea instalar:"},
    {"components_page_body3", "Seleccione los componentes que desea instalar:"},
    {"components_page_bottom_bottom_group", "Indique el número o carácter de la acción deseada [L]: "},
    {"components_page_bottom_bottom_main", "Indique el número o carácter de la acción deseada [N]: "},
    {"components_page_bottom_head_group",
     "(A) Seleccionar todo, (D) Deseleccionar todo,\n"
     "(L) Volver a la lista de componentes principales, (Q) Cancelar instalación\n"},
    {"components_page_bottom_head_main",
     "N) Página siguiente; P) Atrás; Q) Cancelar instalación;\n"
     "A) Seleccionar todo; D) Deseleccionar todo;\n"},
    {"components_page_bottom_toggle_components",
     "Para seleccionar o deseleccionar un componente, introduzca su número;\n"},
    {"components_page_bottom_toggle_groups",
     "Introduzca un número para cambiar el estado del componente o ver el grupo;\n"},
    {"components_page_hdr", "Lista de componentes principales"},
    {"components_page_hdr1", "Lista de componentes principales para "},
    {"components_page_num_selected", "%s de %s componentes seleccionados"},
    {"components_remove_also", "eliminar los siguientes componentes: "},
    {"components_toggle_also", "Para cambiar el estado de este componente también debe"},
    {"components_unmark_also", "deseleccionar los siguientes componentes: "},
    {"confirm_reinstallation_of_old_patch",
     "Deseo volver a instalar el parche antiguo (si desmarca esta casilla, no se volverá a instalar el parche)"},
    {"confirm_uninstallation", "¿Está seguro de que desea eliminar %s?"},
    {"confirm_uninstallation_title", "Eliminación de %s"},
    {"deploying_prodports", "Implementando los puertos del producto..."},
    {"deploying_sysports", "Implementando el archivo de puertos de FreeBSD..."},
    {"deps_long_report",
     "También se han producido otros problemas. Para más información,\n"
     "consulte el archivo de registro: %s.\n"},
    {"deps_report_head", "Lo siguiente puede provocar un error en la instalación:"},
    {"diskspace_page_bottom",
     "N) Página siguiente; P) Atrás; Q) Cancelar instalación\n"
     "Seleccione una acción [N]: "},
    {"diskspace_page_dir_required", "%s: %.2f Mb.\n"},
    {"diskspace_page_hdr", "Determinación del espacio libre en disco"},
    {"diskspace_page_need_free", "Debe liberar %.2f Mb.\n"},
    {"diskspace_page_required_in_dirs", "Se requiere el siguiente espacio en disco en los directorios:\n"},
    {"diskspace_page_total_required", "Total requerido: %.2f Mb, disponible %.2f Mb.\n"},
    {"downloading_ports_index", "Intentando descargar el índice de puertos..."},
    {"download_completed", "completado."},
    {"download_done", "finalizado."},
    {"download_ext_catalog_feed", "Descargando el feed del catálogo de extensiones..."},
    {"download_file", "Descargando el archivo "},
    {"dpkg_register_new_arch", "Registrando la compatibilidad con la arquitectura %s"},
    {"error_rep_again", "Intente instalar los paquetes de nuevo más tarde."},
    {"error_rep_none", ""},
    {"error_supp_contacts",
     "Puede ponerse en contacto con el soporte técnico de las siguientes formas:\n"
     "\n"},
    {"error_supp_contacts_email",
     "- Envíe un email a\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_form",
     "- Envíe una solicitud mediante el formulario en línea en\n"
     "    %s\n"
     "\n"},
    {"error_supp_contacts_phone",
     "- Llame al\n"
     "%s\n"
     "\n"},
    {"error_supp_maybe",
     "Resuelva este problema e intente instalar los paquetes de nuevo.\n"
     "Si no puede resolver el problema por su cuenta, póngase en contacto con el soporte técnico del producto."},
    {"error_supp_need", "Póngase en contacto con el soporte técnico del producto."},
    {"error_supp_none", "Resuelva este problema e intente instalar los paquetes de nuevo."},
    {"error_sys_broken", "¡Atención! Es posible que su software no funcione."},
    {"error_sys_stable", "No se han instalado todos los paquetes."},
    {"error_sys_unsure",
     "¡Advertencia! No se han instalado todos los paquetes.\n"
     "Compruebe si los servicios de su sistema funcionan."},
    {"err_apt_reference",
     "Advertencia: el archivo de configuración de Quarn Installer contiene una referencia incorrecta\n"
     "al repositorio de paquetes de APT. Por lo tanto, no se creará un mirror de este repositorio."},
    {"err_chk_md5", "No se ha podido calcular la suma de comprobación del archivo "},
    {"err_comp_version", "Error: no se puede detectar la versión del componente instalado "},
    {"err_dep_from_pkg_unresolved",
     "%s: No se han encontrado soluciones adecuadas\n"
     "para la dependencia \"%s\".\n"},
    {"err_downl_ports_index", "Advertencia: no se ha podido descargar el índice de puertos."},
    {"err_get_free_space", "¡Advertencia! No se puede determinar el espacio libre en disco: "},
    {"err_hxagent_connect", "Advertencia: no se ha podido conectar con HXAgent."},
    {"err_hxagent_connect_rsn", "¡Advertencia! No se ha podido conectar con HXAgent: "},
    {"err_hxagent_resp", "Advertencia: se ha recibido una respuesta con formato incorrecto de HXAgent."},
    {"err_no_librpm", "Error: no se pueden instalar paquetes RPM sin librpm."},
    {"err_no_packages", "No ha indicado qué paquetes deben instalarse."},
    {"err_no_pagers", "Advertencia: no se ha encontrado ni la utilidad 'less' ni la utilidad 'more'."},
    {"err_pkg_clash", "Los paquetes \"%s\" y \"%s\" no pueden instalarse a la vez"},
    {"err_pkg_depconfl", "porque \"%s\" entra en conflicto con \"%s\"."},
    {"err_pkg_downgrade",
     "No se ha podido degradar el paquete '%s' a la versión %s:\n"
     "  tiene instalada la versión %s."},
    {"err_pkg_fileconfl", "debido al conflicto con el archivo \"%s\""},
    {"err_port_mtime", "No se ha podido obtener la hora de creación del puerto de "},
    {"err_rc_param",
     "¡Advertencia! Hay un parámetro desconocido en el archivo de configuración rc de Quarn Installer:\n"},
    {"err_read_node_ezlist", "Advertencia: no se puede leer la lista de plantillas del nodo."},
    {"err_read_port_options", "Advertencia: no se han podido leer las opciones predeterminadas del puerto "},
    {"err_read_prodsinfo", "No se ha podido leer la información del producto del archivo "},
    {"err_rm_tmpdir", "¡Advertencia! No se ha podido eliminar el directorio temporal "},
    {"err_send_mail", "Advertencia: no se ha podido enviar el informe de instalación por email."},
    {"err_set_port_options", "Advertencia: no se han podido establecer las opciones del puerto "},
    {"err_set_proxyvar", "Advertencia: no se ha podido establecer la variable de entorno http_proxy."},
    {"err_stat_file", "No se ha podido obtener información sobre el archivo %s: %s"},
    {"err_update_binindex", "Advertencia: no se puede actualizar el índice binario."},
    {"err_update_pkg_dbase", "Advertencia: no se ha podido actualizar la base de datos de paquetes."},
    {"err_update_ports_binindex", "Advertencia: no se puede actualizar el índice binario."},
    {"examine_perform", "Iniciando los comprobadores de componentes..."},
    {"examine_postsetup", "Comprobación de los componentes después de la actualización"},
    {"examine_presetup", "Comprobación de los componentes antes de la actualización"},
    {"examine_skip_yesno",
     "Si continúa con la instalación o actualización sin resolver las incidencias\n"
     " encontradas, sus datos pueden resultar dañados.\n"},
    {"examine_unpassed", "La validación de los componentes ha detectado al menos una incidencia importante:"},
    {"ezlist_to_install", "Se instalarán las siguientes plantillas en el Contenedor:"},
    {"ezlist_to_upgrade", "Se actualizarán las siguientes plantillas del Contenedor:"},
    {"freebsd_configurator_remove_packages", "Eliminando los paquetes innecesarios del sistema."},
    {"gen_ports_index", "Creando un archivo de índice de puertos. Esta operación puede tardar hasta una hora."},
    {"goto_webinterface_url",
     "\n"
     "Se ha iniciado la interfaz web.\n"
     "Visite %s en su navegador.\n"
     "\n"},
    {"hello_page_body1",
     "Este asistente le guiará durante el proceso de instalación o actualización. Antes de\n"
     "instalar o actualizar productos de Brax, asegúrese de hacer una copia de seguridad de sus datos."},
    {"hello_page_body2",
     "Para iniciar la instalación o actualización, presione N y entonces presione Enter.\n"
     "Para salir del instalador, presione Q y entonces presione Enter."},
    {"hello_page_body3",
     "------ IMPORTANTE ------\n"
     "\n"
     "* Antes de instalar o actualizar productos de Brax, asegúrese de hacer una copia de seguridad de sus datos.\n"
     "\n"
     "* La nueva instalación de productos debe realizarse únicamente en servidores limpios.\n"
     "  En las nuevas instalaciones solo debe estar instalado el sistema operativo con la opción de red.\n"
     "  Zorvandel no se hace responsable de los daños derivados de la instalación de productos\n"
     "en un servidor que contenga algo más que una instalación nueva del sistema operativo\n"
     "para el que se ha previsto la instalación del producto.\n"
     "\n"
     "Al utilizar este asistente, acepta los términos y condiciones descritos en\n"
     "https://www.example.com/legal/terms-of-use/ y los del Contrato de licencia de usuario final\n"
     "de Quarn."},
    {"hello_page_bottom",
     "N) Siguiente página;  Q) Cancelar instalación\n"
     "Seleccionar acción [N]: "},
    {"hello_page_hdr", "¡Bienvenido al asistente de instalación y actualización de Quarn!"},
    {"hostname_check_failed",
     "Su nombre de host debe resolverse a la dirección IP correcta de su servidor, a menos que utilice traducción de direcciones de red (NAT).\n"
     "\n"
     "Salga de Quarn Installer, solucione el problema de resolución del nombre de host\n"
     "y vuelva a intentar la instalación.\n"
     "Puede omitir la comprobación del nombre de host y continuar con la instalación, aunque,\n"
     "en ese caso, el instalador no puede garantizar que la instalación se realice correctamente.\n"
     "¿Desea continuar?"},
    {"hxagent_new_packages", "Se instalarán los siguientes paquetes nuevos en el Contenedor:"},
    {"hxagent_ready", "Se ha conectado correctamente con HXAgent."},
    {"hxagent_succeed", "HXAgent ha instalado los paquetes correctamente."},
    {"hxagent_using", "Se han detectado contenedores de Halvenzia. Intentando conectar con HXAgent..."},
    {"ignored_hostname_chk",
     "Advertencia: error en la comprobación del nombre de host.\n"
     "%s\n"
     "Su nombre de host debe resolverse a la dirección IP correcta de su servidor, excepto en\n"
     "los casos en que utilice traducción de direcciones de red (NAT).\n"
     "El instalador continuará la instalación sin comprobar el nombre de host,\n"
     "aunque es posible que el producto no se instale correctamente.\n"},
    {"indexing_prod_ports", "Añadiendo las descripciones de los puertos del producto al índice de puertos..."},
    {"installing_pkglist", "Instalando los siguientes paquetes:"},
    {"installing_using_ez", "Instalando el componente seleccionado mediante plantillas EZ."},
    {"installling_pkgs", "Instalando paquetes"},
    {"install_again",
     "Aviso: se ha publicado una nueva build del producto mientras Quarn Installer instalaba los paquetes.\n"
     "¿Desea instalarla?"},
    {"install_cvsup", "Instalando la utilidad cvsup..."},
    {"install_error", "Se han producido errores durante la instalación."},
    {"install_install_package", "Instalando el paquete "},
    {"install_install_port", "Instalando el puerto "},
    {"install_ok", "Los cambios se han aplicado correctamente."},
    {"install_portupgrade", "Instalando la utilidad portupgrade..."},
    {"install_remove", "Eliminando el paquete "},
    {"install_start", "Aplicando los cambios al sistema"},
    {"install_upgrade_port", "Actualizando el puerto "},
    {"insttypes_page_body", "Tipos de instalación del producto:"},
    {"insttypes_page_bottom",
     "N) Continuar la instalación con el tipo seleccionado; P) Ir a la página anterior; Q) Cancelar la instalación;\n"
     "L) Ver o modificar los componentes seleccionados para ser instalados;\n"
     "Para seleccionar un tipo de instalación o seleccionar otro producto, indique el número pertinente;\n"
     "Seleccione una acción [N]: "},
    {"insttypes_page_hdr", "Seleccione el tipo de instalación"},
    {"insttypes_page_hdr1", "Seleccione el tipo de instalación de %s"},
    {"kernel_in_install_list", "Es necesario instalar un nuevo kernel.\n"},
    {"kernel_update_question",
     "¿Desea instalar el nuevo kernel del sistema?\n"
     "Deberá reiniciar el sistema después de instalar el nuevo kernel."},
    {"major_updates_skipped",
     "No se han instalado las actualizaciones disponibles porque son actualizaciones principales y la instalación\n"
     "de estas actualizaciones en modo batch está prohibida por la opción aplicada actualmente\n"
     " --disable-major-updates.\n"},
    {"message_enter_url", "Introduzca la URL: "},
    {"message_press_enter", "(presione Enter para continuar)"},
    {"mirroring_mode_is_deprecated",
     "Es posible que la funcionalidad de mirror se elimine\n"
     "de las futuras versiones de Quarn Installer.\n"
     "Visite https://kb.example.com/es/article/1001 para saber cómo\n"
     "configurar mirrors con la utilidad rsync."},
    {"Mordival", "Quarn Installer"},
    {"need_also_message",
     "Los componentes seleccionados requieren la instalación de paquetes de los siguientes componentes: \n"},
    {"need_also_remove_message",
     "Los componentes seleccionados requieren la eliminación de paquetes de los siguientes componentes: \n"},
    {"new_build_avail", "Advertencia: hay una nueva build del producto disponible en el servidor."},
    {"not_canceled_yet", "No se puede detener el proceso en segundo plano. La tarea está en curso."},
    {"no_base_ez", "Advertencia: no se ha encontrado ninguna plantilla EZ para el componente base en el nodo."},
    {"no_ports_index", "No se ha encontrado el índice de puertos en el sistema."},
    {"options_page_body1",
     " componentes seleccionados para la instalación requieren la especificación de determinadas opciones.\n"},
    {"options_page_body2", "Deben especificarse los parámetros de %s componentes.\n"},
    {"options_page_body3", "Ahora debe definir cada uno de los parámetros que se le soliciten.\n"},
    {"options_page_body4", "Ya se han definido los parámetros de todos los componentes.\n"},
    {"options_page_body5",
     "\n"
     "Componente '%s': todos los parámetros requiridos han sido definidos.\n"
     "\n"
     "R) Vuelva a definir únicamente los valores indicados; N) Continuar\n"
     "Seleccione una acción [N]: "},
    {"options_page_body6",
     "\n"
     "\n"
     "%s) Componente: %s\n"
     "\n"},
    {"options_page_body7", "Indique un número para seleccionar un elemento [%s]: "},
    {"options_page_bottom",
     "N) Empiece indicando los parámetros para todos los componentes,\n"
     "L) Volver a la lista de componentes principales, Q) Cancelar instalación\n"
     "Seleccione una acción [N]: "},
    {"options_page_bottom2",
     "N) Empiece indicando los parámetros para todos los componentes;\n"
     "U) Indique únicamente los parámetros no definidos;\n"
     "L) Volver a la lista de componentes principales; Q) Cancelar instalación\n"
     "Seleccione una acción [N]: "},
    {"options_page_bottom3",
     "R) Volver a definir los parámetros de todos los componentes;\n"
     "N) Omitir la especificación de parámetros;\n"
     "L) Volver a la lista de componentes principales; Q) Cancelar la instalación\n"
     "Seleccione una acción [N]: "},
    {"options_page_hdr", "Especificación de los parámetros de los componentes"},
    {"options_select_all_IPs", "Usar todas las direcciones IP"},
    {"os_win2003_not_supported",
     "Quarn ya no es compatible con Windows Server 2003. Le recomendamos que utilice versiones posteriores del sistema operativo, teniendo en cuenta nuestra política de ciclo de vida (https://kb.example.com/es/article/1002)."},
    {"packages_install_kernel", "Advertencia: es necesario instalar un nuevo kernel del sistema."},
    {"packages_no_reqpackages", "No se requieren paquetes adicionales para instalar los componentes seleccionados."},
    {"packages_page_body1", "Se requieren "},
    {"packages_page_body2",
     " paquetes para que el producto funcione correctamente, no\n"
     "encontrados en su sistema.\n"},
    {"packages_page_body3", "Existen "},
    {"packages_page_body4",
     " paquetes que deben ser actualizados\n"
     "para poder instalar el producto.\n"},
    {"packages_page_body5", "Hay "},
    {"packages_page_body6", " paquetes instalados, pero estos serán eliminados.\n"},
    {"packages_page_body7", "El tamaño total de los paquetes del sistema que descargará Quarn Installer es: "},
    {"packages_page_body8", "La fuente actual de los paquetes del sistema es "},
    {"packages_page_body9", "Los paquetes se guardarán en "},
    {"packages_page_bottom",
     "N) Instalar paquetes; \n"
     "S) Mostrar una lista de paquetes; L) Volver a la lista de componentes principales;\n"
     "Q) Cancelar instalación; \n"
     "Seleccione una acción [N]: "},
    {"packages_page_hdr", "Preparación del sistema para la instalación del producto"},
    {"packages_reqpackages", "Lista de paquetes estándar necesarios para la instalación del producto\n"},
    {"pkg_select_depend", " \"%s\" de \"%s\""},
    {"pkg_select_reason", "Se ha elegido el paquete \"%s\" debido a las siguientes dependencias:"},
    {"ports_cvsup_file_exist", "¿Sobrescribir el archivo existente '/usr/local/etc/supfile'?"},
    {"ports_default_sites", "Usar los sitios predeterminados"},
    {"ports_donot_update", "No actualizar los puertos"},
    {"ports_dont_touch",
     "Le recomendamos que utilice la instantánea de puertos incluida con esta versión\n"
     "del producto por los siguientes motivos: hay paquetes binarios del sistema precompilados\n"
     "disponibles para esta instantánea, lo que reduce el tiempo de instalación del producto;\n"
     "el producto se ha probado con esta instantánea y no garantizamos que\n"
     "funcione correctamente con otras instantáneas de puertos.\n"
     "\n"
     "¿Aún desea utilizar los puertos instalados?"},
    {"ports_do_csvup", "¿Desea actualizar su colección de puertos?"},
    {"ports_enter_cvs_host", "Introduzca el nombre de host o la dirección IP del servidor del repositorio de puertos"},
    {"ports_enter_fileurl", "Introduzca el nombre de archivo o la URL del archivo de puertos"},
    {"ports_enter_urls_sep_by_spaces", "Indique las URL separadas por espacios en blanco"},
    {"ports_page_body1", "URL o ruta local al tarball de la colección de puertos de FreeBSD:"},
    {"ports_page_body15", "Descomprimir la colección de puertos de FreeBSD en el siguiente directorio:"},
    {"ports_page_body2",
     "Sustituir la ubicación predeterminada de los archivos de distribución por la siguiente (URL o ruta local):"},
    {"ports_page_body3", "Actualización de puertos:"},
    {"ports_page_bottom1", "N) Siguiente página; P) Atrás;  Q) Cancelar instalación\n"},
    {"ports_page_bottom2", "S) Cambiar la fuente de la colección de puertos;\n"},
    {"ports_page_bottom3",
     "M) Definir el sitio maestro;\n"
     "U) Configuración de la actualización de puertos;\n"
     "\n"
     "Seleccione una acción [N]: "},
    {"ports_page_hdr", "Seleccione la fuente de actualizaciones del sistema"},
    {"ports_update_by", "Actualizar los puertos con "},
    {"prep_ports", "Preparando los puertos para la instalación del producto:"},
    {"press_enter_to_exit", "Presione ENTER para salir ..."},
    {"process_apt_get_update", "Sincronizando los archivos de índice de paquetes de Debian APT..."},
    {"process_clean_space", "Eliminando archivos temporales..."},
    {"process_collecting_error_details", "Recopilando los detalles del error en el archivo de registro..."},
    {"process_configure_zypper_sources", "Configurando los orígenes de Zypper..."},
    {"process_done", "hecho"},
    {"process_failed", "error"},
    {"process_install_patches", "Instalando revisiones..."},
    {"process_patches_installed", "Los parches se instalaron correctamente."},
    {"process_restore_zypper_sources", "Restaurando los orígenes de Zypper..."},
    {"process_update_yum", "Intentando actualizar la utilidad Yum..."},
    {"progress_stage_download", "Descargando paquetes"},
    {"progress_stage_init", "Se ha iniciado Quarn Installer"},
    {"progress_stage_prep", "Preparando el sistema"},
    {"progress_stage_resolv", "Resolviendo las dependencias de los paquetes"},
    {"proxy_auth", " Autenticarse en el proxy como el usuario "},
    {"proxy_enter_host", "Introduzca el nombre de host del proxy (una cadena vacía significa que no se usa proxy)"},
    {"proxy_enter_password", "Introduzca la contraseña"},
    {"proxy_enter_port", "Introduzca el número de puerto del proxy"},
    {"proxy_enter_username",
     "Introduzca el nombre de usuario (una cadena vacía significa que no se requiere autenticación)"},
    {"proxy_no_auth", " No usar autenticación de proxy."},
    {"proxy_no_proxy", " No usar proxy."},
    {"proxy_page_body",
     "Si se encuentra detrás de un firewall y utiliza un proxy HTTP, indique el servidor proxy a continuación.\n"
     "Si su proxy requiere autenticación, seleccione \"Usar autenticación\"\n"
     "e indique el nombre de usuario y la contraseña"},
    {"proxy_page_bottom",
     "N) Página siguiente; P) Atrás;  Q) Cancelar instalación;\n"
     "S) Seleccionar servidor proxy; A) Usar autenticación;\n"
     "Seleccione la acción deseada [N]: "},
    {"proxy_page_hdr", "Configuración del proxy HTTP"},
    {"proxy_proxy_host", " Usar proxy en el host:puerto "},
    {"question_continue", "¿Desea continuar?"},
    {"reading_node_ezlist", "Leyendo la lista de plantillas EZ disponibles en el nodo..."},
    {"reading_vps_ezlist", "Leyendo la lista de plantillas instaladas en el Contenedor."},
    {"read_dir_pkginfo", "Leyendo la información sobre los paquetes del directorio %s..."},
    {"read_dir_pkglist", "Leyendo una lista de paquetes del directorio "},
    {"read_system_packages", "Obteniendo información sobre los paquetes instalados... "},
    {"releases_no_avail",
     "La instalación no continuará porque su sistema operativo\n"
     "\"%s\" no es compatible.\n"
     "\n"
     "Consulte https://www.example.com/es/products/system-requirements/ para\n"
     "obtener la lista completa de sistemas operativos compatibles.\n"},
    {"releases_no_selected", "No ha seleccionado ninguna versión."},
    {"releases_page_body", "Están disponibles las siguientes versiones del producto:"},
    {"releases_page_bottom",
     "N) Ir a la página siguiente; P) Ir a la página anterior; Q) Cancelar la instalación\n"
     "Para seleccionar una versión, introduzca el número correspondiente;\n"
     "Seleccione la acción [N]: "},
    {"releases_page_hdr", "Seleccione los productos deseados y sus versiones"},
    {"releases_reporter_list_empty", "No hay ninguna versión del producto adecuada"},
    {"releases_reporter_no_updates",
     "No hay actualizaciones. Tiene las versiones más recientes de los componentes instalados"},
    {"releases_upgrade_request1", "Tiene la versión del producto "},
    {"releases_upgrade_request2", " instalada. ¿Desea actualizarla?"},
    {"removed_comps_by_deps",
     "Se eliminarán los siguientes componentes porque entran en conflicto con los componentes que ha seleccionado para instalar o requieren componentes que ha seleccionado para eliminar:"},
    {"retype_password", "Vuelva a escribir la contraseña: "},
    {"searching_need_pkgs", "Determinando los paquetes que deben instalarse."},
    {"select_item_number", "Para seleccionar un elemento, escriba el número correspondiente"},
    {"source_enter_path", "Indique una ruta absoluta al archivo .inf3"},
    {"source_enter_target",
     "Indique la ruta al directorio en el que se guardarán los paquetes del producto descargados"},
    {"source_enter_url", "Indique la URL del directorio en el que se encuentra el archivo .inf"},
    {"source_from_local", "Dispositivo local"},
    {"source_from_network", "Otra ubicación de red"},
    {"source_from_quarn", "Servidor Brax"},
    {"source_page_body",
     "Puede instalar los productos desde cualquiera de los siguientes orígenes:\n"
     "\n"
     " * Dispositivo local\n"
     " * Servidor oficial de Brax\n"
     " * Otra ubicación de red\n"},
    {"source_page_bottom",
     "N) Siguiente página; P) Atrás;  Q) Cancelar instalación\n"
     "S) Cambiar fuente; T) Cambiar directorio de destino;\n"
     "Seleccione una acción y presione ENTER [N]: "},
    {"source_page_hdr", "Seleccione la fuente del software del producto"},
    {"source_product_source", " Instalar productos desde "},
    {"source_select_source",
     "Indique la ubicación de los paquetes de distribución del producto:\n"
     "(1) Dispositivo local, (2) Servidor oficial de actualizaciones de Quarn, (3) Otro servidor: "},
    {"source_system_source", " Instalar los paquetes de sistema requeridos desde "},
    {"source_target_dir", "Guardar los archivos descargados en: "},
    {"status_busy", "Ya hay otra instancia de Quarn Installer en ejecución."},
    {"status_daemon_launched", "Se ha iniciado el daemon de Quarn Installer."},
    {"status_daemon_launch_error",
     "No se puede iniciar el servidor web. Consulte el motivo en el registro de Quarn Installer."},
    {"status_locked_by_another", "Otro proceso de actualización ha bloqueado la operación de actualización."},
    {"status_not_locked", "Quarn Installer no está en ejecución."},
    {"std_tmpl_detected",
     "Advertencia: no se puede instalar el producto mediante plantillas EZ porque se han encontrado las plantillas estándar en el Contenedor."},
    {"strong_yesno_bottom", "Escriba Yes (sí) o No (no): \n"},
    {"system_native_pkg_managers_disabled",
     "El producto que se está instalando no admite el uso de los gestores de paquetes nativos\n"
     "(como yum y zypper).\n"},
    {"updating_pkg_dbase", "Actualizando la base de datos de paquetes con la utilidad pkgdb..."},
    {"updating_ports", "Actualizando los puertos con la utilidad cvsup..."},
    {"updating_ports_binindex", "Actualizando el índice binario de puertos."},
    {"upgrade_from_not_supported_versions",
     "Solo puede actualizar %s a %s o a una versión anterior. Si desea actualizar a la versión más reciente, consulte el siguiente artículo: %s"},
    {"usage10",
     "Uso: zorvandel_installer [OPCIONES]\n"
     "\n"
     " Origen de las actualizaciones del sistema operativo y del producto:\n"
     "  --source <URL o ruta absoluta>\n"
     "                         URL (http://mirror.example.com/) o ruta absoluta a un directorio de su disco duro que contenga el archivo .inf3 de nivel superior (products.inf3 o versions.inf3).\n"
     "  Ejemplos:\n"
     "    'https://updates.example.com/'\n"
     "    '/root/zorvandel/'\n"
     "\n"
     "  --disable-quarn-sys-updates\n"
     "                         No usar las actualizaciones del sistema operativo incluidas con Quarn y otros productos\n"
     "\n"
     "  --add-source <type,priority,url[,username,environment variable with password]>\n"
     "                         Indicar un origen adicional de paquetes.\n"
     "                         Puede indicar cualquiera de los siguientes tipos de origen: repodata, directory.\n"
     "                         Esta opción está obsoleta. Úsela bajo su propia responsabilidad.\n"
     "  Ejemplos:\n"
     "    'repomd,500,http://packages.example.com/fedora/updates/2/i386'\n"
     "    'directory,500,/mnt/updates'\n"
     "\n"
     "    --show-additional-source-types\n"
     "                         Mostrar los tipos de origen posibles para --add-source\n"
     "\n"
     "    --show-additional-sources\n"
     "                         Mostrar los orígenes adicionales configurados\n"
     "\n"
     "Opciones del servidor proxy:\n"
     "    --proxy-host <host>  Si utiliza un servidor proxy o un firewall, use esta opción para indicar el nombre de dominio o la dirección IP del servidor proxy.\n"
     "\n"
     "    --proxy-port <port>  El puerto predeterminado para conectarse al servidor proxy es 3128.\n"
     "                         Si su servidor proxy usa otro número de puerto, indíquelo con esta opción.\n"
     "\n"
     "    --proxy-user <user>  Establecer el nombre de usuario para la autorización en el servidor proxy\n"
     "\n"
     "    --proxy-password <password>\n"
     "                         Establecer la contraseña para la autorización en el servidor proxy\n"
     "\n"
     " Selección de una versión del producto:\n"
     "    --select-product-id <product id>\n"
     "                         Seleccionar el producto indicando su ID. Para ver la lista de todas las ID de productos compatibles, utilice la opción --show-all-releases.\n"
     "\n"
     "    --select-release-id <release id>\n"
     "                         Utilice esta opción para indicar la versión del producto que desea instalar o cuyas propiedades desea ver.\n"
     "\n"
     "    --select-release-latest\n"
     "                         Seleccionar la versión más reciente del producto disponible para su sistema operativo\n"
     "\n"
     "    --select-release-current\n"
     "                         Seleccionar la misma versión del producto que la instalada en su servidor\n"
     "\n"
     "    --tier               Limitar las versiones del producto disponibles a las más recientes de los niveles de versión seleccionados. Puede indicar varios niveles separándolos con una coma.\n"
     "                         Por ejemplo: --tier stable,release,testing\n"
     "\n"
     "    --all-versions       No filtrar las versiones del producto disponibles por los niveles de versión a los que pertenecen.\n"
     "                         A partir de Quarn Installer 3.11, cada versión del producto está asociada a uno o varios niveles de versión.\n"
     "                         De forma predeterminada, solo se muestran la versión más reciente del nivel \"stable\" y la versión del producto instalada actualmente.\n"
     "                         Puede usar esta opción para trabajar con el Installer sin tener en cuenta el nuevo esquema de niveles de versión.\n"
     "\n"
     " Opciones para la selección de componentes:\n"
     "    --installation-type <type name>\n"
     "                         Instalar un conjunto predefinido de componentes.\n"
     "                         Esta opción solo puede usarse para instalar el producto. No está disponible si ya hay una versión del producto instalada en el servidor.\n"
     "\n"
     "    --install-component <component id>\n"
     "                         Instalar el componente del producto con el identificador indicado\n"
     "\n"
     "    --remove-component <component id>\n"
     "                         Eliminar el componente del producto con el identificador indicado\n"
     "\n"
     "    --install-everything\n"
     "                         Instalar todos los componentes de la versión del producto seleccionada\n"
     "\n"
     "    --remove-everything\n"
     "                         Eliminar todos los componentes de la versión del producto seleccionada\n"
     "\n"
     "    --upgrade-installed-components\n"
     "                         Actualizar todos los componentes instalados de la versión del producto seleccionada\n"
     "\n"
     " Las opciones de selección de producto, versión y componentes tienen en cuenta el orden.\n"
     " Deben utilizarse en el siguiente orden:\n"
     "   [ --select-product-id <PROD_ID> ] \\ \n"
     "   --select-release-(id|latest|current) \\ \n"
     "   --install-component o --install-everything o --upgrade-installed-components\n"
     "\n"
     "    --disable-major-updates\n"
     "                         Bloquear la instalación de actualizaciones principales en modo batch.\n"
     "                         Si esta opción está activada, solo pueden instalarse parches. De forma predeterminada, esta opción está desactivada.\n"
     "\n"
     " Opciones del Installer:\n"
     "    --allow-kernel-install\n"
     "                         Permitir la actualización del kernel. De forma predeterminada, Quarn Installer no actualiza el kernel.\n"
     "                         Tenga en cuenta que Quarn Installer instala los nuevos kernels en el sistema y conserva el kernel anterior, de forma que puede volver a él en cualquier momento.\n"
     "\n"},
    {"usage20",
     " --install-system-only\n"
     "Instalar solo los paquetes de sistema requeridos para la instalación del producto.\n"
     "No instalar los paquetes del producto.\n"},
    {"usage30",
     " --no-space-check Instalar paquetes incluso si dispone de poco espacio en el disco.\n"
     "\n"
     "    --skip-components-check\n"
     "                         No ejecutar ningún script de validación del estado del entorno, incluida la comprobación previa a la actualización del producto, que busca posibles incidencias que pueden surgir tras la actualización.\n"
     "                         Esta opción está pensada para el modo desatendido de Quarn Installer y no se recomienda en otros modos.\n"
     "\n"
     "    --set-option  <setting_name>=<setting_value>\n"
     "                         Cambiar una opción de un componente del producto.\n"
     "                         Para ver la lista de todas las opciones disponibles, utilice la opción --show-options.\n"
     "\n"
     "    --download-retry-count <number>\n"
     "                         Indicar el número de reintentos de determinadas operaciones de descarga.\n"
     "\n"
     " Utilice las siguientes opciones para seleccionar e instalar paquetes y configurar mirrors:\n"
     "    --show-releases      Indique esta opción para obtener una lista de las versiones del producto disponibles para el sistema operativo en el que se ejecuta Quarn Installer. Obtendrá una lista de identificadores y descripciones de las versiones. Los identificadores de versión son los que necesitará utilizar.\n"
     "\n"
     "    --show-all-releases Esta opción muestra todas las versiones de productos disponibles en el servidor oficial de actualizaciones de productos. Las ID de los productos aparecen en la primera columna, las ID de las versiones en la segunda y los nombres de los productos en la tercera.\n"
     "\n"
     "    --show-os-list Utilice esta opción para saber en qué sistemas operativos puede ejecutarse la versión del producto seleccionada.\n"
     "\n"
     "    --show-installation-types\n"
     "                         Mostrar los nombres de los conjuntos predefinidos de componentes del producto seleccionado.\n"
     "\n"
     "    --show-components Utilice esta opción para obtener información sobre los componentes disponibles para la versión del producto seleccionada. Se mostrarán las descripciones y los nombres de los componentes. Los nombres de los componentes son los que debe indicar al seleccionar componentes adicionales para instalar.\n"
     "\n"
     "    --show-options Esta opción solo puede usarse con la opción --show-components. Utilícela si desea ver las opciones de instalación disponibles.\n"
     "\n"
     "    --show-packages Mostrar los paquetes adicionales requeridos para instalar los componentes seleccionados.\n"
     "\n"
     "    --mirror-os <id>     Esta opción activa la función de mirror de Quarn Installer. Si desea crear un mirror de versiones del producto para distintos sistemas operativos, debe indicar esta opción para cada sistema operativo.\n"
     "\n"
     "    --reinstall-patch Forzar la reinstalación de parches para todos los productos seleccionados.\n"
     "\n"
     " Opciones de interacción con otro software:\n"
     "    --enable-xml-output  Indique esta opción para que toda la salida de Quarn Installer tenga formato XML. Tenga en cuenta que esta opción impide que Quarn Installer informe de errores mediante el código de salida. El código de salida siempre es cero y todos los errores se indican en la salida XML.\n"
     "\n"
     "    --query-status Utilice esta opción para saber si Quarn Installer está activo. Devolverá un código de salida (0 - Quarn Installer está inactivo, 1 - Quarn Installer está en ejecución y ocupado) o una salida en formato XML.\n"
     "\n"
     "    --check-updates Indique esta opción para comprobar en el servidor de actualizaciones si hay actualizaciones aplicables a su versión del producto. Se mostrará una lista de las versiones a las que puede actualizar.\n"
     "  Ejemplo:\n"
     "    --select-product-id tilsem --check-updates\n"
     " (primero debe seleccionar un producto y\n"
     "  después indicar qué desea hacer con él.)\n"
     "\n"
     "    --no-daemon          Realizar el proceso de instalación en primer plano\n"
     "\n"
     "    --web-interface      Abre el asistente de instalación basado en web en un navegador web.\n"
     "\n"
     "    --ssl-cert <file.pem>\n"
     "                         Indica la ruta al archivo del certificado SSL que debe utilizarse para proteger las conexiones.\n"
     "\n"
     "    --without-ssl Indica que las conexiones con el asistente de instalación basado en web no estarán protegidas.\n"
     "\n"
     " Resultados de anulación de detección de sistema operativo:\n"
     "    --override-os-name <arg>\n"
     "                         Anular el nombre del sistema operativo detectado\n"
     "\n"
     "    --override-os-vendor <arg>\n"
     "                         Anular el proveedor del sistema operativo detectado\n"
     "\n"
     "    --override-os-version <arg>\n"
     "                         Anular la versión del sistema operativo detectada\n"
     "\n"
     "    --override-os-arch <arg>\n"
     "                         Anular la arquitectura del sistema operativo detectada\n"
     "\n"
     "    --override-environment <arg>\n"
     "                         Anular el entorno detectado (los valores posibles son 'dedicated', 'hx', 'vserver')\n"
     "\n"
     " Opciones del interfaz de usuario interactivo:\n"
     "    --no-clear           No borrar la pantalla al pasar de una página del asistente a otra\n"
     "\n"
     " Opciones de control de informes:\n"
     "    --enable-feedback    Iniciar el envío automático a Brax de informes sobre problemas de instalación, actualización y otros de Quarn.\n"
     "                         Esta opción se aplica a TODAS las operaciones posteriores con Quarn.\n"
     "    --disable-feedback    Detener el envío automático a Brax de informes sobre problemas de instalación, actualización y otros de Quarn.\n"
     "                         Esta opción se aplica a TODAS las operaciones posteriores con Quarn.\n"
     "\n"
     " Opciones generales:\n"
     "    --target <dir>       El directorio en el que deben guardarse los archivos descargados.\n"
     "\n"
     "    --notify-email <email>\n"
     "                         Utilice esta opción para que Quarn Installer le envíe informes de estado por email.\n"
     "                         Un informe de finalización correcta incluye una lista de los paquetes instalados o actualizados con un registro detallado.\n"
     "\n"
     "    --truncate-log       Vaciar el archivo de registro al iniciar Quarn Installer\n"
     "\n"
     "    --separate-log       Usar un archivo de registro nuevo en cada inicio de Quarn Installer\n"
     "\n"
     "    --debug              Activar la salida detallada en el archivo de registro\n"
     "\n"
     "    --version            Mostrar la versión de Quarn Installer\n"
     "\n"
     "    --usage,\n"
     "    --help               Mostrar esta página de ayuda\n"
     "\n"},
    {"usage40",
     " Opciones específicas de FreeBSD:\n"
     "    --use-existing-ports\n"
     "                         Opción específica de FreeBSD (puede usarla para preparar el equipo para la instalación del producto.)\n"
     "\n"
     "    --cvsup-host <hostname>\n"
     "                         Nombre de host del servidor CVS del que se obtienen las actualizaciones de los puertos de FreeBSD \n"
     "\n"},
    {"user_canceled", "Interrumpido por el usuario"},
    {"warning_old_patch_is_not_reinstalled",
     "Advertencia: ha instalado un parche más reciente que el disponible en la fuente de instalación seleccionada. Volver a instalar o no instalar el parche disponible al actualizar los componentes del producto puede dañar la instalación del producto. Para que el producto funcione después de la actualización, debe indicar una fuente de instalación con los parches más recientes (por ejemplo, la oficial). Se recomienda cancelar la instalación y cambiar a una fuente de instalación con las actualizaciones más recientes."},
    {"warning_old_patch_is_not_reinstalled_non_interactive",
     "Puede usar '--reinstall-patch' para forzar la reinstalación del parche antiguo."},
    {"warn_apt_cdrom_in_source",
     "Advertencia: se han detectado fuentes de CD/DVD en la lista de fuentes de APT.\n"
     "Esto puede hacer que Quarn Installer se bloquee cuando APT intente instalar algo desde el CD/DVD."},
    {"warn_deprecated_option",
     "Advertencia: la opción '%s' de la línea de comandos o del archivo de configuración está obsoleta."},
    {"webinterface_exit_by_timeout", " Quarn Installer se ha cerrado debido a un largo periodo de inactividad."},
    {"wizard_cancel", "Cancelar instalación"},
    {"wizard_current_settings", "Configuración actual:"},
    {"wizard_invalid_input",
     "Para seleccionar o deseleccionar un elemento, escriba el número correspondiente.\n"
     "Para realizar una acción, escriba la letra correspondiente.\n"
     "Escriba un número o una letra: "},
    {"wizard_listed_only", "Introduzca uno de los caracteres indicados."},
    {"wizard_next", "Siguiente página"},
    {"wizard_no_item_num", "No hay ningún elemento con este número en la lista."},
    {"wizard_no_such_file", "No existe el archivo o directorio"},
    {"yesno_bottom",
     "Y) Sí;  N) No\n"
     "Escriba Y para sí o N para No: "},
};

}  // namespace

// Hands the whole Spanish table to the caller's rep, which is taken by non-const reference so that
// the caller's own object is the one passed on. The table sits in an unnamed namespace, which
// leaves this function as the way to reach it from other source files and lets another catalog
// file use the name rows without a link clash. The locale suffix likewise keeps this symbol
// distinct from fillers for other languages.
void fillCatalogGeneral_es_ES(Messages::messages_rep& rep) {
    // The array is passed by name with no separate count, and the table has no end marker, so
    // adding or removing a row needs no matching edit here. The rows have static storage duration
    // and therefore outlive this call.
    assignMessages(rep, rows);
}
