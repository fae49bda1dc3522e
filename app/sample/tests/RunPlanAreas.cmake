# The sample's plan against its map as a GIS program sees them: vorem runs
# tests/data/VyvozMapyAPlanu.qex on a fresh sample as a new user runs a
# script, writing the forest map with the plan's data as a GeoPackage and
# the plan as the exchange XML, the tools of "Lesní mapa do GeoPackage…"
# and "Export LHP do XML…". The export says the map and the plan agree
# (no "mapa a plán se liší"), the names the fresh sample's empty code
# lists cannot give once for each field with the number of its values
# (never a line for each value), and check_plan_areas.py measures the
# GeoPackage's areas with GDAL against the plan's areas in the XML.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DSCRIPT=<VyvozMapyAPlanu.qex> -DCHECK=<check_plan_areas.py> -P RunPlanAreas.cmake

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")
file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}/vzor")
get_filename_component(name "${SCRIPT}" NAME)

run_sample_script("vzor/${name}" "vzor/LesniMapa.gpkg")
if(NOT EXISTS "${WORK_DIR}/vzor/Vzor.xml")
  message(FATAL_ERROR "vorem vzor/${name} wrote no vzor/Vzor.xml\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "Lesní mapa do GeoPackage: zapsán soubor" OR "${out}${err}" MATCHES "se liší")
  message(FATAL_ERROR "the GeoPackage export does not say the map and the plan agree:\n${out}${err}")
endif()

set(said "${out}${err}")
if(NOT said MATCHES "Lesní mapa do GeoPackage: dreviny\\.DR_NAZ: [0-9]+ hodnot není v číselníku, zapsány prázdné\\."
   OR NOT said MATCHES "Element DRV, atribut DR_NAZ: [0-9]+ hodnot není v číselníku, zapsány prázdné\\."
   OR said MATCHES "nebyla v číselníku nalezena")
  message(FATAL_ERROR "the exports do not say once for each field what the code lists lack:\n${out}${err}")
endif()

run_sample_check("the plan's areas are not the map's")
