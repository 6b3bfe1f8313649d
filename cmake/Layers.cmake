# The layers' configure-time check, in one place: the targets below have no widgets and stand below
# dialogs/, so none of them may reach Qt Widgets, nor any target of dialogs/ (another one, for the two
# widget-free targets that live there), through its link closure (cmake/LinkClosure.cmake). The top
# CMakeLists.txt calls pesagem_check_layers() once every folder is configured; a target of a folder
# left out of PESAGEM_FOLDERS is skipped.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/LinkClosure.cmake)

set(PESAGEM_WIDGET_FREE_TARGETS
  # session/, erp/, testsupport/
  pesagem_db pesagem_session pesagem_erp_standin pesagem_testsupport pesagem_plant_fixture pesagem_plant_test
  # core/
  pesagem_feedback_core pesagem_guard pesagem_arredondamento pesagem_models pesagem_feedback_testing
  # devices/
  pesagem_devices
  # the widget-free cores of dialogs/
  pesagem_erro_core pesagem_pesquisa_core
  # labels/ (the label production without its screens' starter)
  pesagem_labels_core
  # weighing/: the check list's presenter and its tests, the station's logic, the audit trail, the
  # second copy of the hock label
  pesagem_weighing_presenters weighing_presenters_tests pesagem_check_plant pesagem_station pesagem_trilha pesagem_segundavia
  # host/check: the terminal check
  pesagem_check
  # tools/
  scale_simulator_core)

# The targets defined in <dir> and its sub-folders.
function(_pesagem_targets_under dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _pesagem_targets_under("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(pesagem_check_layers)
  set(dialogs_targets)
  if("dialogs" IN_LIST PESAGEM_FOLDERS)
    _pesagem_targets_under("${PROJECT_SOURCE_DIR}/dialogs" dialogs_targets)
  endif()
  set(checked)
  foreach(target IN LISTS PESAGEM_WIDGET_FREE_TARGETS)
    if(NOT TARGET ${target})
      continue()
    endif()
    set(forbidden ${dialogs_targets})
    list(REMOVE_ITEM forbidden ${target})
    pesagem_forbid_in_link_closure(${target} Qt6::Widgets ${forbidden})
    list(APPEND checked ${target})
  endforeach()
  list(LENGTH checked count)
  message(STATUS "Layer check: ${count} widget-free targets reach neither Qt Widgets nor dialogs/")
endfunction()
