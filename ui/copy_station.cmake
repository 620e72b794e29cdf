# Copies the files of SOURCE that DESTINATION lacks; files already there are left as they are.
file(GLOB_RECURSE files RELATIVE ${SOURCE} LIST_DIRECTORIES false ${SOURCE}/*)
foreach(file ${files})
  if(NOT EXISTS ${DESTINATION}/${file})
    get_filename_component(folder ${DESTINATION}/${file} DIRECTORY)
    file(COPY ${SOURCE}/${file} DESTINATION ${folder})
  endif()
endforeach()
