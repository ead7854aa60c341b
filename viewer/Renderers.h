// The three forms of the viewer's output. Each collects the whole output in memory, so that nothing is
// written when anything fails before the end.
#pragma once

#include <memory>

#include "viewer/SessionResult.h"

namespace kivo::viewer {

struct tTextOptions {
    bool color = false;  // 24-bit ANSI colours on the call lines
};

std::unique_ptr<ResultSink> MakeTextRenderer(const tTextOptions& options);
std::unique_ptr<ResultSink> MakeJsonRenderer();
// summaryOnly: the page shows the summary of the calls, without the calls.
std::unique_ptr<ResultSink> MakeHtmlRenderer(const std::string& traceName, bool summaryOnly = false);

}  // namespace kivo::viewer
