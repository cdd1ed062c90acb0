# The web front end's embedded files: images drawn from images.txt, the style
# sheet, the scripts (Prototype from the system's libjs-prototype) and the
# page templates, made into one blob and its index when the program is built.
find_program(PYTHON3 python3 REQUIRED)
set(WEB_PROTOTYPE_JS /usr/share/javascript/prototype/prototype.js CACHE FILEPATH
  "Prototype 1.7 as the system's libjs-prototype installs it")
if(NOT EXISTS ${WEB_PROTOTYPE_JS})
  message(FATAL_ERROR "${WEB_PROTOTYPE_JS} is missing: install libjs-prototype (scripts/setup-deps.sh)")
endif()
file(GLOB web_templates CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/frontend/templates/*)
set(web_assets_blob ${CMAKE_BINARY_DIR}/web_assets.bin)
set(web_assets_index ${CMAKE_BINARY_DIR}/web_assets_index.cpp)
add_custom_command(OUTPUT ${web_assets_blob} ${web_assets_index}
  COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/web/frontend/assets/make_assets.py
          ${CMAKE_SOURCE_DIR}/web/frontend ${WEB_PROTOTYPE_JS} ${web_assets_blob} ${web_assets_index}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/frontend/assets/make_assets.py
          ${CMAKE_SOURCE_DIR}/web/frontend/assets/images.txt
          ${CMAKE_SOURCE_DIR}/web/frontend/assets/style.css
          ${CMAKE_SOURCE_DIR}/web/frontend/assets/gui.js
          ${WEB_PROTOTYPE_JS} ${web_templates}
  COMMENT "Making the web front end's images, style sheet, scripts and templates")
add_custom_target(web-assets DEPENDS ${web_assets_blob} ${web_assets_index})
mordival_embed_file(web_assets_asm web-assets web_assets_blob ${web_assets_blob})
set(WEB_ASSET_SOURCES ${web_assets_asm} ${web_assets_index})
