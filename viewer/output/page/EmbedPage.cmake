# Turns the page template into a C++ source that holds it as one string: cmake -DINPUT=page.html
# -DOUTPUT=PageTemplate.cpp -P EmbedPage.cmake
# -DNAME=kOther names the string for another template. A template's "//@include FILE" lines take FILE from
# this folder.
if(NOT NAME)
    set(NAME kPageTemplate)
endif()
file(READ "${INPUT}" page)
# A line "//@include FILE" takes FILE of this folder in its place, each of its lines indented as the marker
# is (a marker is found with its line's start, so that one FILE may come at two indents): the pieces of
# script that several pages or scripts use are written once.
string(REGEX MATCHALL "\n[ ]*//@include [A-Za-z0-9_.-]+" includes "${page}")
foreach(marker IN LISTS includes)
    string(REGEX REPLACE "^\n([ ]*)//@include ([A-Za-z0-9_.-]+)$" "\\1" indent "${marker}")
    string(REGEX REPLACE "^\n([ ]*)//@include ([A-Za-z0-9_.-]+)$" "\\2" name "${marker}")
    file(READ "${CMAKE_CURRENT_LIST_DIR}/${name}" piece)
    string(REGEX REPLACE "\n$" "" piece "${piece}")
    string(REPLACE "\n" "\n${indent}" piece "${piece}")
    string(REPLACE "${marker}" "\n${indent}${piece}" page "${page}")
endforeach()
get_filename_component(template "${INPUT}" NAME)
string(FIND "${page}" ")KIVOPAGE\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the string literal's end marker")
endif()
file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${template} by EmbedPage.cmake: do not edit.\n"
    "namespace kivo::viewer {\n"
    "extern const char ${NAME}[];\n"
    "const char ${NAME}[] = R\"KIVOPAGE(${page})KIVOPAGE\";\n"
    "}  // namespace kivo::viewer\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
