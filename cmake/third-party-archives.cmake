# The upstream source archives that the other platforms' tests build (freeglut
# in two versions, and the bash that macOS ships), each checked against the
# SHA-256 of its upstream release before anything uses it.
#
# An archive comes from THIRD_PARTY_DIR where it is there, or else from a
# download, made once, into THIRD_PARTY_DOWNLOADS. The download is from
# upstream, or from THIRD_PARTY_URL/FILE where THIRD_PARTY_URL is set (a
# mirror, or a file:// folder). An archive that cannot be had is reported
# with the reason, so that the tests that need it are skipped; an archive
# whose hash is wrong is an error, never a skip.
#
# Included, it defines third_party_archive(). As a script it fetches every
# archive and prints "available NAME PATH" or "unavailable NAME REASON" for
# each (or for those NAMES lists):
#
#     cmake [-DTHIRD_PARTY_DIR=...] -DTHIRD_PARTY_DOWNLOADS=DIR [-DNAMES=...] -P third-party-archives.cmake

# NAME, FILE, SHA-256, upstream URL ("-" where only THIRD_PARTY_DIR or a
# mirror has it). A name may have more than one file: the first one found
# is taken.
set(_third_party_table
  "freeglut-3.4.0|freeglut-3.4.0.tar.gz|3c0bcb915d9b180a97edaebd011b7a1de54583a838644dcd42bb0ea0c6f3eaec|https://github.com/freeglut/freeglut/releases/download/v3.4.0/freeglut-3.4.0.tar.gz"
  "freeglut-3.8.0|freeglut-3.8.0.tar.xz|c63aa037fec99bb02883056ca38481e6cf05a35789216e45d51355dc3e80475f|-"
  "freeglut-3.8.0|freeglut-3.8.0.tar.gz|674dcaff25010e09e450aec458b8870d9e98c46f99538db457ab659b321d9989|https://github.com/freeglut/freeglut/releases/download/v3.8.0/freeglut-3.8.0.tar.gz"
  "bash-3.2.48|bash-3.2.48.tar.gz|5d9aa5504053ad412c7069749167d2166da2a8febcf142f67fe679f87db38b38|https://ftp.gnu.org/gnu/bash/bash-3.2.48.tar.gz")

if(NOT DEFINED THIRD_PARTY_DIR)
  get_filename_component(_third_party_beside "${CMAKE_CURRENT_LIST_DIR}/../../shared/third-party" ABSOLUTE)
  set(THIRD_PARTY_DIR "${_third_party_beside}"
    CACHE PATH "Where the upstream source archives are, if anywhere")
endif()
if(NOT DEFINED THIRD_PARTY_URL)
  set(THIRD_PARTY_URL "$ENV{THIRD_PARTY_URL}"
    CACHE STRING "A folder URL to download the archives from instead of upstream")
endif()
if(NOT DEFINED THIRD_PARTY_DOWNLOADS)
  set(THIRD_PARTY_DOWNLOADS "${CMAKE_BINARY_DIR}/third-party")
endif()

function(_third_party_check_hash path expected)
  file(SHA256 "${path}" actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${path} is not the upstream archive: its SHA-256 is\n  ${actual}\n"
      "where the upstream release's is\n  ${expected}\nReplace it with the upstream archive, or remove it.")
  endif()
endfunction()

# third_party_archive(NAME PATH_VAR REASON_VAR): PATH_VAR is the archive's
# path, or empty with REASON_VAR saying why it cannot be had.
function(third_party_archive name path_var reason_var)
  set(reasons "")
  set(files "")
  foreach(row ${_third_party_table})
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 0 row_name)
    if(row_name STREQUAL name)
      list(APPEND files "${row}")
    endif()
  endforeach()
  if(NOT files)
    message(FATAL_ERROR "third_party_archive: no archive is called ${name}")
  endif()

  # At hand, or downloaded before.
  foreach(row ${files})
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 1 file)
    list(GET fields 2 hash)
    foreach(folder "${THIRD_PARTY_DIR}" "${THIRD_PARTY_DOWNLOADS}")
      if(EXISTS "${folder}/${file}")
        _third_party_check_hash("${folder}/${file}" ${hash})
        set(${path_var} "${folder}/${file}" PARENT_SCOPE)
        set(${reason_var} "" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()

  # Downloaded now, under a temporary name until its hash is checked.
  foreach(row ${files})
    string(REPLACE "|" ";" fields "${row}")
    list(GET fields 1 file)
    list(GET fields 2 hash)
    list(GET fields 3 url)
    if(THIRD_PARTY_URL)
      set(url "${THIRD_PARTY_URL}/${file}")
    elseif(url STREQUAL "-")
      continue()
    endif()
    set(part "${THIRD_PARTY_DOWNLOADS}/${file}.part")
    file(DOWNLOAD "${url}" "${part}" STATUS status TIMEOUT 300 INACTIVITY_TIMEOUT 30)
    list(GET status 0 code)
    if(NOT code EQUAL 0)
      list(GET status 1 message)
      file(REMOVE "${part}")
      list(APPEND reasons "cannot download ${url}: ${message}")
      continue()
    endif()
    file(SHA256 "${part}" actual)
    if(NOT actual STREQUAL hash)
      message(FATAL_ERROR "${file}, downloaded from ${url}, is not the upstream archive: its SHA-256 is\n"
        "  ${actual}\nwhere the upstream release's is\n  ${hash}\n(kept as ${part})")
    endif()
    file(RENAME "${part}" "${THIRD_PARTY_DOWNLOADS}/${file}")
    set(${path_var} "${THIRD_PARTY_DOWNLOADS}/${file}" PARENT_SCOPE)
    set(${reason_var} "" PARENT_SCOPE)
    return()
  endforeach()

  list(JOIN reasons "; " reasons)
  set(${path_var} "" PARENT_SCOPE)
  set(${reason_var} "${name} is not in ${THIRD_PARTY_DIR} and ${reasons}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT NAMES)
    foreach(row ${_third_party_table})
      string(REGEX REPLACE "\\|.*" "" name "${row}")
      list(APPEND NAMES ${name})
    endforeach()
    list(REMOVE_DUPLICATES NAMES)
  endif()
  foreach(name ${NAMES})
    third_party_archive(${name} path reason)
    if(path)
      message("available ${name} ${path}")
    else()
      message("unavailable ${name} ${reason}")
    endif()
  endforeach()
endif()
