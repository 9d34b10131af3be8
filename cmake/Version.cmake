# The version lives in project() alone; the code reads it from a generated
# header, which every target below the top folder can include.
configure_file(${CMAKE_CURRENT_LIST_DIR}/lumivortex_version.h.in
               ${PROJECT_BINARY_DIR}/generated/lumivortex_version.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
