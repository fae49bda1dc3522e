# The parcel-model upgrade run by vorem on a fresh sample
# (tests/data/UpgradeParcel.qex): the sample's version-2 parts become
# version 3 with their forest managers as objects, and a version-1 model's
# parcel without geometry is kept, named by one protocol line. The list the
# script writes must equal the expected list.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DSCRIPT=<UpgradeParcel.qex> -DEXPECTED=<expected list> -P RunUpgradeParcelModel.cmake

include("${CMAKE_CURRENT_LIST_DIR}/RunListScript.cmake")
string(REGEX MATCHALL "Upgrade parcel verze 2.0: parcela [^\n]*" kept "${out}${err}")
list(LENGTH kept count)
if(NOT count EQUAL 1 OR NOT kept MATCHES "parcela 300/2 v katastru 600001 nemá geometrii")
  message(FATAL_ERROR "protocol lines of the kept parcel: ${kept}\n${out}${err}")
endif()
