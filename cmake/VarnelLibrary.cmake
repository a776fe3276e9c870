# Each source folder is one static library named after it. Sources are globbed so
# that adding a class is adding its two files. Headers are included with their folder
# ("platform/Screens.h", "fakes/FakeScreens.h"), so the folder's parent is the include root.
function(varnel_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  get_filename_component(include_root ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(${name} PUBLIC ${include_root})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  varnel_precompile_qt(${name})
endfunction()

# Qt's headers, parsed once per target instead of once per source file: most of a
# translation unit's compile time is spent in them. Widgets-level targets get the widget
# headers too.
function(varnel_precompile_qt target)
  if(NOT VARNEL_PRECOMPILE_QT)
    return()
  endif()
  set(headers <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QPointer>
              <QString> <QStringList> <QTimer> <QVariant> <QColor> <QFont> <QImage> <QPainter>
              <functional> <memory> <optional> <vector>)
  get_target_property(links ${target} LINK_LIBRARIES)
  if("Qt6::Widgets" IN_LIST links OR "varnel_app" IN_LIST links OR "varnel_panel" IN_LIST links
     OR "varnel_views" IN_LIST links OR "varnel_platform" IN_LIST links)
    list(APPEND headers <QApplication> <QWidget> <QLabel> <QLayout> <QKeyEvent> <QMouseEvent>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
