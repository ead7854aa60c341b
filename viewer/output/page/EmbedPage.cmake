# Turns the page template into a C++ source that holds it as one string: cmake -DINPUT=page.html
# -DOUTPUT=PageTemplate.cpp -P EmbedPage.cmake
file(READ "${INPUT}" page)
string(FIND "${page}" ")KIVOPAGE\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the string literal's end marker")
endif()
file(WRITE "${OUTPUT}.tmp"
    "// Generated from viewer/output/page/page.html by EmbedPage.cmake: do not edit.\n"
    "namespace kivo::viewer {\n"
    "extern const char kPageTemplate[];\n"
    "const char kPageTemplate[] = R\"KIVOPAGE(${page})KIVOPAGE\";\n"
    "}  // namespace kivo::viewer\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
