# The languages Detvik ships are the language files in data/lang; whatever names them
# elsewhere (the AppStream metainfo) is made from that folder, so that adding a language
# is adding its file.

# "Deutsch, English or Svenska": the names of the language files in `lang_dir` (the name
# before the language code), in the order of the file names.
function(detvik_language_names lang_dir out)
  file(GLOB files RELATIVE ${lang_dir} ${lang_dir}/*.lang)
  list(SORT files)
  set(names "")
  foreach(file IN LISTS files)
    string(REGEX REPLACE "-[0-9]+\\.lang$" "" name "${file}")
    list(APPEND names "${name}")
  endforeach()
  list(LENGTH names count)
  if(count EQUAL 0)
    message(FATAL_ERROR "No language files in ${lang_dir}")
  endif()
  list(POP_BACK names last)
  if(names)
    list(JOIN names ", " text)
    set(last "${text} or ${last}")
  endif()
  set(${out} "${last}" PARENT_SCOPE)
endfunction()

# The metainfo `output` made from its template with the languages of `data_dir`/lang.
function(detvik_make_metainfo data_dir template output)
  detvik_language_names(${data_dir}/lang DETVIK_LANGUAGE_NAMES)
  configure_file(${template} ${output} @ONLY)
endfunction()

# cmake -DDATA_DIR=<data> -DOUTPUT=<file> -P DetvikLanguages.cmake: the metainfo of a
# copy of the data, as the build makes it.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  detvik_make_metainfo(${DATA_DIR} ${DATA_DIR}/metainfo/se.tarv.Detvik.metainfo.xml.in ${OUTPUT})
endif()
