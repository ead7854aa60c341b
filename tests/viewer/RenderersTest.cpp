// The renderers render each call into a rendered call that held another one before: what they show of a
// call is the same as in a new one, whatever came before it.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "viewer/CallFilter.h"
#include "viewer/output/Renderers.h"

namespace {

using kivo::viewer::Renderer;
using kivo::viewer::tCallResult;
using kivo::viewer::tRenderedCall;
using kivo::viewer::tCallFilter;
using kivo::viewer::tTextOptions;
using kivo::viewer::FilteringRenderer;
using kivo::viewer::MakeTextRenderer;
using kivo::viewer::MakeJsonRenderer;
using kivo::viewer::MakeHtmlRenderer;
using kivo::viewer::MakeSummaryRenderer;

// A call with every page, failing, with a buffer that the plug-in gave no listing.
tCallResult Full() {
    tCallResult call;
    call.number = 3;
    call.name = "acqReadBytes";
    call.color = 0x0000FF;
    call.error = true;
    call.description = "acqReadBytes(0x5E551000, \"rack0/in2\", 16) -> (-1017)";
    call.statusColumn = "-1017";
    call.title = "acqReadBytes: C Interface";
    call.pages = {"C:/QoKivo/PropPagesGeneral.vxb/General.vi", "C:/QoKivo/PropPagesDaq.vxb/Daq_Input.vi",
                  "C:/QoKivo/PropPagesDaq.vxb/Daq_Output.vi", "C:/QoKivo/PropPagesDaq.vxb/Daq_Buffer.vi"};
    call.hasInputPage = true;
    call.input = {{"session", "channel", "size"}, {"0x5E551000", "\"rack0/in2\"", "16"}};
    call.hasOutputPage = true;
    call.output = {{"data"}, {"{1,2,3,...}"}};
    call.status = "-1017";
    call.statusDescription = "The value is not allowed for this property.";
    call.hasBufferPage = true;
    call.bufferNames = {"data", "extra"};
    call.buffers = {{"data", {"00000000:  01 02 03", "00000003:  04 05 06"}}};
    call.start = 2500;
    call.duration = 4250;
    call.startText = "2026-05-06T14:02:11.207030Z";  // as the general page shows them
    call.endText = "2026-05-06T14:02:11.211280Z";
    call.thread = 4127;
    call.process = 3316;
    return call;
}

// A call without records: no pages, no status, no description.
tCallResult Bare() {
    tCallResult call;
    call.number = 4;
    call.name = "acqClose";
    return call;
}

void ExpectSame(const tRenderedCall& reused, const tRenderedCall& fresh) {
    ASSERT_EQ(reused.shown, fresh.shown);
    if (!fresh.shown) return;  // nothing of it is written
    EXPECT_EQ(reused.list, fresh.list);
    EXPECT_EQ(reused.pages, fresh.pages);
    EXPECT_EQ(reused.pageList, fresh.pageList);
    EXPECT_EQ(reused.counted.name, fresh.counted.name);
    EXPECT_EQ(reused.counted.error, fresh.counted.error);
    EXPECT_EQ(reused.counted.status, fresh.counted.status);
    EXPECT_EQ(reused.counted.description, fresh.counted.description);
}

TEST(Renderers, RenderACallIntoOneThatHeldAnotherAsIntoANewOne) {
    const std::unique_ptr<Renderer> json = kivo::viewer::MakeJsonRenderer();
    kivo::viewer::tCallFilter errors;
    errors.errors = true;
    const kivo::viewer::FilteringRenderer failing(errors, *json);
    struct tCase {
        const char* what;
        std::unique_ptr<Renderer> owned;
        const Renderer* renderer;
    } cases[] = {
        {"text", kivo::viewer::MakeTextRenderer({false}), nullptr},
        {"text in colour", kivo::viewer::MakeTextRenderer({true}), nullptr},
        {"text with the details", kivo::viewer::MakeTextRenderer({false, true}), nullptr},
        {"json", kivo::viewer::MakeJsonRenderer(), nullptr},
        {"html", kivo::viewer::MakeHtmlRenderer("session.json"), nullptr},
        {"html summary", kivo::viewer::MakeHtmlRenderer("session.json", true), nullptr},
        {"summary", kivo::viewer::MakeSummaryRenderer("text"), nullptr},
        {"summary json", kivo::viewer::MakeSummaryRenderer("json"), nullptr},
        {"json of the failing calls", nullptr, &failing},
    };
    for (const tCase& c : cases) {
        const Renderer& renderer = c.owned ? *c.owned : *c.renderer;
        for (const bool fullFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fullFirst ? ": the full call, then the bare one" : ": the bare call, then the full one"));
            const tCallResult before = fullFirst ? Full() : Bare();
            const tCallResult call = fullFirst ? Bare() : Full();
            tRenderedCall reused;
            renderer.Render(before, reused);
            renderer.Render(call, reused);
            tRenderedCall fresh;
            renderer.Render(call, fresh);
            ExpectSame(reused, fresh);
        }
    }
}

// When and where a call ran shows only where the trace gives it: in JSON as numbers after the name, in the
// text as the list's columns and the general page; a call without any reads as before.
TEST(Renderers, TimesShowOnlyWhereTheTraceGivesThem) {
    const std::unique_ptr<Renderer> json = kivo::viewer::MakeJsonRenderer();
    tCallResult call = Bare();
    call.start = 18446744073709551615u;
    call.thread = 0;
    tRenderedCall rendered;
    json->Render(call, rendered);
    EXPECT_EQ(rendered.pages.rfind("    {\n      \"number\": 4,\n      \"name\": \"acqClose\",\n      \"start\": 18446744073709551615,\n"
              "      \"thread\": 0,\n      \"color\": 0,\n", 0),
              0u)
        << rendered.pages;
    json->Render(Bare(), rendered);
    EXPECT_EQ(rendered.pages.find("\"start\""), std::string::npos);
    EXPECT_EQ(rendered.pages.find("\"thread\""), std::string::npos);

    const std::unique_ptr<Renderer> text = kivo::viewer::MakeTextRenderer({false, true});
    text->Render(Full(), rendered);
    EXPECT_EQ(rendered.list,
              "     3 !    0.002500    4.250 ms  acqReadBytes(0x5E551000, \"rack0/in2\", 16) -> (-1017)  = -1017\n");
    EXPECT_NE(rendered.pages.find("    C:/QoKivo/PropPagesDaq.vxb/Daq_Buffer.vi\n"
                                  "  General\n"
                                  "    Start     2026-05-06T14:02:11.207030Z\n"
                                  "    End       2026-05-06T14:02:11.211280Z\n"
                                  "    Duration  4.250 ms\n"
                                  "    Process   3316\n"
                                  "    Thread    4127\n"
                                  "  Input\n"),
              std::string::npos)
        << rendered.pages;
    text->Render(Bare(), rendered);
    EXPECT_EQ(rendered.list, "     4   acqClose\n");
    EXPECT_EQ(rendered.pages.find("General\n"), std::string::npos);
}

// A terminal that does not say it takes 24-bit colours gets the 256-colour palette's nearest entry.
TEST(TextRenderer, ColoursAreThePalettesNearestUnlessTrueColourIsSaid) {
    struct {
        unsigned long color;  // 0x00BBGGRR
        bool trueColor;
        const char* escape;
    } cases[] = {
        {0x3030FF, false, "\x1b[38;5;203m"},          // the error red: cube 5, 1, 1
        {0x3030FF, true, "\x1b[38;2;255;48;48m"},
        {0xFFFFFF, false, "\x1b[38;5;231m"},          // white: the cube's corner
        {0x808080, false, "\x1b[38;5;244m"},          // grey 128: the ramp's 128, nearer than the cube's 135
        {0x00FF00, false, "\x1b[38;5;46m"},           // green
        {0xFF0000, false, "\x1b[38;5;21m"},           // blue
        {0x0A0A0A, false, "\x1b[38;5;232m"},          // near black: the ramp's 8
        {0x123456, true, "\x1b[38;2;86;52;18m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.color) + (c.trueColor ? " in 24 bits" : " in 256 colours"));
        tCallResult call = Bare();
        call.color = c.color;
        tRenderedCall rendered;
        kivo::viewer::MakeTextRenderer({true, false, c.trueColor})->Render(call, rendered);
        EXPECT_EQ(rendered.list, "     4   " + std::string(c.escape) + "acqClose\x1b[0m\n");
    }
}

}  // namespace

// The host runs a call's pages only when they are shown: the list alone must not ask for them, and every
// form or filter that reads them must.
TEST(Renderers, OnlyWhatReadsThePagesAsksForThem) {
    const tTextOptions list;
    tTextOptions details;
    details.details = true;
    tCallFilter errors;
    errors.errors = true;
    tCallFilter find;
    find.find = "RAMP";
    tCallFilter status;
    status.status = "-1017";

    const auto text = MakeTextRenderer(list);
    EXPECT_FALSE(text->ReadsPages());
    EXPECT_TRUE(MakeTextRenderer(details)->ReadsPages());
    EXPECT_TRUE(MakeJsonRenderer()->ReadsPages());
    EXPECT_TRUE(MakeHtmlRenderer("trace")->ReadsPages());
    EXPECT_TRUE(MakeSummaryRenderer("text")->ReadsPages()) << "the summary counts the status pages' statuses";
    EXPECT_FALSE(FilteringRenderer(errors, *text).ReadsPages());
    EXPECT_TRUE(FilteringRenderer(find, *text).ReadsPages()) << "--find reads the pages' texts";
    EXPECT_TRUE(FilteringRenderer(status, *text).ReadsPages()) << "--status reads the status page";
}
