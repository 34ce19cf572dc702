# Builds the handbook into OUTPUT from the Markdown pages in SOURCE, with pandoc and the
# handbook's own template and style: cmake -DPANDOC=... -DSOURCE=... -DOUTPUT=... -DVERSION=...
# -DPRODUCT_CODE=... -DPAGES=index,press,... -DICON=array-elements.svg -P build-handbook.cmake
# A script of its own so that a test can build it a second time and compare the bytes.
foreach(variable PANDOC SOURCE OUTPUT VERSION PRODUCT_CODE PAGES ICON)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "build-handbook.cmake needs -D${variable}=...")
    endif()
endforeach()

string(REPLACE "," ";" PAGES "${PAGES}")
# Made in a folder beside OUTPUT and put in its place at the end, so that a reader of OUTPUT (a
# test, cpack) never meets half a handbook.
set(work ${OUTPUT}.new)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/pictures)
set(PROJECT_VERSION ${VERSION})
set(MSI_PRODUCT_CODE "{${PRODUCT_CODE}}")
foreach(page IN LISTS PAGES)
    # The version and the installer's product code come from the build, so that the text never
    # names another release's files.
    configure_file(${SOURCE}/${page}.md ${work}.pages/${page}.md @ONLY)
    # Implicit figures are off: a picture's caption would repeat its text alternative to a screen
    # reader, which reads the alternative already.
    execute_process(
        COMMAND ${PANDOC} --from=markdown-implicit_figures --to=html5 --standalone
                --template=${SOURCE}/template.html --metadata=version:${VERSION}
                --output=${work}/${page}.html ${work}.pages/${page}.md
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE_RECURSE ${work}.pages)
file(COPY ${SOURCE}/handbook.css ${ICON} DESTINATION ${work})
file(GLOB pictures ${SOURCE}/pictures/*.png)
file(COPY ${pictures} DESTINATION ${work}/pictures)
file(REMOVE_RECURSE ${OUTPUT})
file(RENAME ${work} ${OUTPUT})
