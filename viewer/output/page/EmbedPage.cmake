# Turns the page template into a C++ source that holds it as one string: cmake -DINPUT=page.html
# -DOUTPUT=PageTemplate.cpp -P EmbedPage.cmake
# -DNAME=kOther names the string for another template.
if(NOT NAME)
    set(NAME kPageTemplate)
endif()
file(READ "${INPUT}" page)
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
