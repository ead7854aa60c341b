// The host's utilities: text handles, path names, status descriptions, texts that cross the libraries, and
// the call whose pages are open.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "host/CKivoUtility.h"
#include "host/CVXCall.h"

using nQoKivoLog210::CVXCall;

// Exercises the host's helpers through their public calls: texts and lists go into handles and
// come back, paths are joined to a root, status texts are looked up, and the current property call
// is kept for each thread. The root directory and the status table are shared by the whole
// process, so a test that changes them puts them back before it ends. A handle here is the address
// of a block pointer; a null block is filled on first use and must be given to DisposeVexa at the
// end.
TEST(KivoUtility, StringToVexaRoundTripsAndResizesTheHandle) {
    LStr* block = nullptr;
    // The same handle takes 300, 5, 8 and 0 bytes in turn, so it has to shrink, grow again and
    // become empty. The third text gives its length, 4 + 1 + 3 = 8, because construction from the
    // bare literal would stop at the nul after 4.
    const std::string texts[] = {
        std::string(300, 'x'),
        "short",
        std::string("with\0nul", 8),
        "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(CKivoUtility::StringToVexa(text, &block));
        // Holds for the empty text too: it is a block with a count of 0, not a null block.
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->cnt, static_cast<int32_t>(text.size()));
        EXPECT_EQ(CKivoUtility::VexaToString(&block), text);
    }
    CKivoUtility::DisposeVexa(&block);
    EXPECT_EQ(block, nullptr);
}

// A handle whose block is null is accepted and filled, as in the test above. A null handle has no
// place to store a block, so writing returns false and reading gives an empty result.
TEST(KivoUtility, StringToVexaRefusesANullHandle) {
    EXPECT_FALSE(CKivoUtility::StringToVexa(std::string("text"), static_cast<LStr**>(nullptr)));
    EXPECT_FALSE(CKivoUtility::StringToVexa(std::vector<std::string>{"a"}, static_cast<LStrArray**>(nullptr)));
    EXPECT_EQ(CKivoUtility::VexaToString(nullptr), "");
    EXPECT_TRUE(CKivoUtility::VexaToStrings(nullptr).empty());
}

TEST(KivoUtility, StringArrayToVexaReplacesTheListWithEveryElementInOrder) {
    LStrArray* block = nullptr;
    const std::vector<std::string> first = {"Attribute Name", "", std::string(100, 'v')};
    ASSERT_TRUE(CKivoUtility::StringToVexa(first, &block));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->dimSize, 3);
    EXPECT_EQ(CKivoUtility::VexaToStrings(&block), first);
    EXPECT_EQ(CKivoUtility::VexaToString(block->elt[0]), "Attribute Name");
    // An element is a handle like any other: its text is resized through it, and the list reads the new one.
    ASSERT_TRUE(CKivoUtility::StringToVexa(std::string(500, 'w'), block->elt[1]));
    // Index 1 was the empty element of the first list, so this shows that the list follows a block
    // that changed through the element's own handle.
    EXPECT_EQ(CKivoUtility::VexaText(&block, 1), std::string(500, 'w'));

    // Going from three elements to one must lower dimSize as well, or the old elements would be
    // read back after the new one.
    const std::vector<std::string> second = {"one"};
    ASSERT_TRUE(CKivoUtility::StringToVexa(second, &block));
    EXPECT_EQ(block->dimSize, 1);
    EXPECT_EQ(CKivoUtility::VexaToStrings(&block), second);

    ASSERT_TRUE(CKivoUtility::StringToVexa(std::vector<std::string>{}, &block));
    ASSERT_NE(block, nullptr) << "an empty list is still a list";
    EXPECT_EQ(block->dimSize, 0);
    CKivoUtility::DisposeVexa(&block);
    EXPECT_EQ(block, nullptr);
}

TEST(KivoUtility, FullKivoFilePathnameJoinsTheRootAndTheRelativePath) {
    // Both kinds start from the same root, and the join puts in the slash between the root and the
    // relative path.
    for (auto kind : {CKivoUtility::kKivoRootPath, CKivoUtility::kKivoPropertyPagesPath}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(CKivoUtility::FullKivoFilePathname("PropPagesDaq.vxb/Daq_Input.vi", kind),
                  "C:/QoKivo/PropPagesDaq.vxb/Daq_Input.vi");
    }
    CKivoUtility::SetKivoRootDirectory("/opt/kivo");
    EXPECT_EQ(CKivoUtility::FullKivoFilePathname("PropPagesDaq.vxb/Daq_Buffer.vi", CKivoUtility::kKivoPropertyPagesPath),
              "/opt/kivo/PropPagesDaq.vxb/Daq_Buffer.vi");
    // The root stays set for later tests in this process, and the next test counts on "C:/QoKivo/"
    // in a path length. The checks above are EXPECT, so a failed one still reaches this line.
    CKivoUtility::SetKivoRootDirectory("C:/QoKivo");
}

TEST(KivoUtility, TextsMadeInsideTheHostLibrariesAreFreedByTheirCaller) {
    // Long enough to live on the heap, allocated in the host's libraries and destroyed here, and the other
    // way round: the plug-in and the host share one heap.
    const std::string longName(200, 'n');
    std::vector<std::string> names(50, std::string(100, 'o'));
    {
        // The call lives in an inner scope, so the checks on names after it show that the strings
        // it handed out do not depend on the call.
        CVXCall call;
        call.SetCallName(longName);
        call.AddBuffer(std::string(150, 'b'), 2, 0);
        // The 50 strings are replaced, not added to: one buffer was added to the call, so one name
        // comes back.
        call.SetPageBufferData(names);  // frees the test's strings, fills its own
        std::string title(120, 't');
        std::vector<std::string> pages;
        call.ShowProperties(title, pages);
        EXPECT_EQ(title, longName);
        ASSERT_EQ(pages.size(), 1u);
        std::string path = CKivoUtility::FullKivoFilePathname(std::string(180, 'p'), CKivoUtility::kKivoRootPath);
        // The prefix has 10 characters, so the full path has 190.
        EXPECT_EQ(path.size(), std::string("C:/QoKivo/").size() + 180);
    }
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], std::string(150, 'b'));
    // Destroys here the text that the call put into the list.
    names.clear();
}

TEST(QOKivoLocalization, DescriptionsComeFromTheHostsTableOnly) {
    // The table is static and may hold entries from earlier in the process, so it is emptied
    // before and after use.
    CQOKivoLocalization::ClearStatusDescriptors();
    CQOKivoLocalization::SetStatusDescriptor(-1008, "The wait for the samples ran out.");
    std::string description = "untouched";
    // A failed lookup leaves the output as it was, so a caller can set a fallback text beforehand.
    EXPECT_FALSE(CQOKivoLocalization::LookupStatusDescriptor(-1009, "", description));
    EXPECT_EQ(description, "untouched");
    EXPECT_TRUE(CQOKivoLocalization::LookupStatusDescriptor(-1008, "", description));
    EXPECT_EQ(description, "The wait for the samples ran out.");
    CQOKivoLocalization::ClearStatusDescriptors();
    description = "untouched";
    EXPECT_FALSE(CQOKivoLocalization::LookupStatusDescriptor(-1008, "", description));
    EXPECT_EQ(description, "untouched");
}

// Each thread shows the pages of its own call: a call set on one thread is not the current call of another.
TEST(ListCtrl, CurrentPropertyCallIsKeptPerThread) {
    using nQoKivoLog210::IQoKivoListCtrl;
    CVXCall mine;
    CVXCall theirs;
    IQoKivoListCtrl::SetCurrentPropertyCall(&mine);
    // Both start as &mine, a value the other thread should not see, so a null in seenBefore can
    // only come from the read in that thread.
    nQoKivoLog210::IQoKivoCall* seenBefore = &mine;
    nQoKivoLog210::IQoKivoCall* seenAfter = &mine;
    std::thread other([&] {
        seenBefore = IQoKivoListCtrl::GetCurrentPropertyCall();
        IQoKivoListCtrl::SetCurrentPropertyCall(&theirs);
        seenAfter = IQoKivoListCtrl::GetCurrentPropertyCall();
    });
    // The thread writes both variables by reference; joining first makes them ready to read
    // without a race.
    other.join();
    EXPECT_EQ(seenBefore, nullptr) << "a new thread has no current call";
    EXPECT_EQ(seenAfter, &theirs);
    EXPECT_EQ(IQoKivoListCtrl::GetCurrentPropertyCall(), &mine) << "the other thread's call is its own";
    // mine is about to be destroyed, and this thread would otherwise keep a pointer to it as its
    // current call.
    IQoKivoListCtrl::SetCurrentPropertyCall(nullptr);
}
