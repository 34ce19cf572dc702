# Builds one .msi with wixl, the same bytes from the same sources, with its Russian texts in
# code page 1251. Run by CMake (cmake -P) from this folder's CMakeLists.txt with:
#   WIXL MSIBUILD  the tools (msitools)
#   SOURCE         array-elements.wxs
#   PROGRAM ICON   the files it installs
#   HANDBOOK       the built handbook's folder, installed beside the program
#   VERSION PRODUCT_CODE UPGRADE_CODE
#   EPOCH          the time the package carries, in seconds since 1970 (SOURCE_DATE_EPOCH)
#   WORK OUTPUT    a folder of its own, and the .msi
#
# wixl leaves three things to the moment and the machine, and libmsi's import mends them after it:
# - the package code, a random UUID: here a name-based one, from the package's version, wixl's
#   and the hashes of everything in it, so a changed package gets a new code and a rebuilt one
#   the same;
# - the summary's created and saved times, the clock's: here EPOCH;
# - the code page of the string pool, which wixl leaves as "the system's" and fills in the code
#   page of the builder's locale, where the Cyrillic of a C locale is lost: the strings are
#   written in the Russian locale's 1251, then the pool is marked as 1251, so that a Windows of
#   any language reads them back right. (wixl's own Codepage attribute only reaches the
#   summary.)
# The cabinet keeps each file's modification time: the program goes in through a copy dated
# EPOCH, and so do the handbook's files.
cmake_minimum_required(VERSION 3.25)

foreach(name IN ITEMS WIXL MSIBUILD SOURCE PROGRAM ICON HANDBOOK VERSION PRODUCT_CODE UPGRADE_CODE EPOCH WORK
                      OUTPUT)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "build-msi.cmake needs -D${name}=...")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGV} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(JOIN ARGV " " command)
        message(FATAL_ERROR "${command}: ${status}")
    endif()
endfunction()

# wixl finds the files to package by names relative to its working folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/files)
get_filename_component(programName ${PROGRAM} NAME)
get_filename_component(iconName ${ICON} NAME)
set(program files/${programName})
set(icon files/${iconName})
file(COPY_FILE ${PROGRAM} ${WORK}/${program})
file(COPY_FILE ${ICON} ${WORK}/${icon})
run(touch --no-dereference --date=@${EPOCH} ${program})
set(handbook files/handbook)
file(COPY ${HANDBOOK}/ DESTINATION ${WORK}/${handbook})
file(GLOB_RECURSE handbookFiles LIST_DIRECTORIES false ${WORK}/${handbook}/*)
list(SORT handbookFiles)
run(touch --no-dereference --date=@${EPOCH} ${handbookFiles})

set(bytes 0)
foreach(file IN ITEMS ${WORK}/${program} ${handbookFiles})
    file(SIZE ${file} size)
    math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kilobytes "(${bytes} + 1023) / 1024")

# libgsf takes the code page of strings to write from WINDOWS_LANGUAGE before the locale.
set(ENV{WINDOWS_LANGUAGE} ru)
set(unmarked ${WORK}/unmarked.msi)
run(${WIXL} --arch x64 --output ${unmarked}
    --define Version=${VERSION} --define ProductCode=${PRODUCT_CODE}
    --define UpgradeCode=${UPGRADE_CODE} --define Program=${program} --define Icon=${icon}
    --define Handbook=${handbook}
    --define Size=${kilobytes}
    ${SOURCE})

# The tools' version too: another wixl makes other bytes of the same sources.
execute_process(COMMAND ${WIXL} --version OUTPUT_VARIABLE wixlVersion
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(contents "${VERSION} ${wixlVersion}")
foreach(file IN ITEMS ${SOURCE} ${WORK}/${program} ${WORK}/${icon} ${handbookFiles})
    file(SHA256 ${file} hash)
    string(APPEND contents " ${hash}")
endforeach()
string(UUID packageCode NAMESPACE ${UPGRADE_CODE} NAME "package ${contents} ${EPOCH}" TYPE SHA1
       UPPER)
# string(TIMESTAMP) tells the time of SOURCE_DATE_EPOCH when it is set; libmsi reads the time
# back in the local time zone.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
string(TIMESTAMP time "%Y/%m/%d %H:%M:%S" UTC)
set(ENV{TZ} UTC)

# Summary properties by number: 1 code page, 7 platform and language, 9 package code,
# 12 created, 13 last saved.
file(WRITE ${WORK}/_ForceCodepage.idt "\r\n\r\n1251\t_ForceCodepage\r\n")
file(WRITE ${WORK}/_SummaryInformation.idt
     "PropertyId\tValue\r\ni2\tl255\r\n_SummaryInformation\tPropertyId\r\n"
     "1\t1251\r\n7\tx64;1049\r\n9\t{${packageCode}}\r\n12\t${time}\r\n13\t${time}\r\n")
run(${MSIBUILD} ${unmarked} -i ${WORK}/_ForceCodepage.idt ${WORK}/_SummaryInformation.idt)
file(RENAME ${unmarked} ${OUTPUT})
