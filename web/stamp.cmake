# Stamps one build of the page with its version, a hash of every file in it:
# index.html gets the version in its file links (so a browser never takes an
# old file for a new page) and sw.js the version and the files it keeps.
# cmake -DSRC=web -DOUT=build/web -P web/stamp.cmake
file(GLOB files RELATIVE ${OUT} ${OUT}/*)
list(REMOVE_ITEM files index.html sw.js)
# The compressed copies are the same files to a browser.
list(FILTER files EXCLUDE REGEX "\\.(gz|br)$")
list(SORT files)
set(all "")
foreach(f index.html sw.js)
  file(SHA256 ${SRC}/${f} h)
  string(APPEND all "${f} ${h}\n")
endforeach()
set(keep "\"index.html\"")
foreach(f IN LISTS files)
  if(IS_DIRECTORY ${OUT}/${f})
    continue()
  endif()
  file(SHA256 ${OUT}/${f} h)
  string(APPEND all "${f} ${h}\n")
  list(APPEND kept ${f})
endforeach()
string(SHA256 build "${all}")
string(SUBSTRING ${build} 0 16 build)

# Code and data are named with the version; icons and the manifest keep
# their names, which the installed app remembers.
set(versioned "\\.(js|css|wasm|data)$")
foreach(f IN LISTS kept)
  if(f MATCHES "${versioned}")
    string(APPEND keep ", \"${f}?v=${build}\"")
  else()
    string(APPEND keep ", \"${f}\"")
  endif()
endforeach()

file(READ ${SRC}/index.html page)
string(REGEX REPLACE "(src|href)=\"([A-Za-z0-9_.-]+\\.(js|css|wasm|data))\"" "\\1=\"\\2?v=${build}\"" page "${page}")
string(REPLACE "@BUILD@" "${build}" page "${page}")
file(WRITE ${OUT}/index.html "${page}")

file(READ ${SRC}/sw.js worker)
string(REPLACE "@BUILD@" "${build}" worker "${worker}")
string(REPLACE "\"@FILES@\"" "${keep}" worker "${worker}")
file(WRITE ${OUT}/sw.js "${worker}")
