// The viewer's HTML output: one self-contained page (no links out) from the template viewer/output/page/page.html.
// The calls travel in the page as gzip blocks of compact JSON, one call a line, written as they come, and
// beside them the columns that the page filters, sorts and counts by; the page's script unpacks the columns
// when it loads and a block of calls only when one of its calls is drawn, opened or searched.
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "viewer/output/Renderers.h"
#include "viewer/output/Summary.h"
#include "viewer/output/TextBuilder.h"
#include "viewer/output/TextForms.h"

namespace kivo::viewer {

extern const char kPageTemplate[];

namespace {

// The template's pieces between its markers, in the order they appear.
struct tPage {
    std::string head;    // up to the title in <title>
    std::string header;  // between the two titles
    std::string data;    // up to the calls
    std::string tables;  // after the calls, up to the tables
    std::string script;  // the rest: the script
};

tPage SplitTemplate() {
    const std::string text = kPageTemplate;
    const char* markers[] = {"@@TITLE@@", "@@TITLE@@", "@@CALLS@@", "@@TABLES@@"};
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (const char* marker : markers) {
        const std::size_t at = text.find(marker, from);
        pieces.push_back(text.substr(from, at - from));
        from = at + std::strlen(marker);
    }
    pieces.push_back(text.substr(from));
    return tPage{pieces[0], pieces[1], pieces[2], pieces[3], pieces[4]};
}

template <class tOut>
void AppendList(tOut& out, const std::vector<std::string>& texts) {
    Put(out, '[');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) Put(out, ',');
        AppendJsonString(out, texts[i], true);
    }
    Put(out, ']');
}

template <class tOut>
void AppendTable(tOut& out, bool present, const tNameValueTable& table) {
    if (!present) {
        Put(out, "null");
        return;
    }
    Put(out, '[');
    AppendList(out, table.names);
    Put(out, ',');
    AppendList(out, table.values);
    Put(out, ']');
}

// A call's line of the page's data: [colour, description as the list shows it, status column, title, page
// list, input, output, status, status description, buffers, process], where the page list is a number into
// the table of page lists that follows the calls, and the process is left out where the trace does not give
// it. The call's number, name, failing, start, duration and thread are in the page's columns instead, where
// the page filters by them without reading the line. Render makes the parts before and after the page list.
template <class tOut>
void AppendCallHead(tOut& out, const tCallResult& call) {
    char color[24];
    const auto colorEnd = std::to_chars(color, color + sizeof color, call.color).ptr;
    Put(out, color, static_cast<std::size_t>(colorEnd - color));
    Put(out, ',');
    AppendJsonString(out, ListedDescription(call), true);
    Put(out, ',');
    AppendJsonString(out, call.statusColumn, true);
    Put(out, ',');
    AppendJsonString(out, call.title, true);
    Put(out, ',');
}

template <class tOut, typename Number>
void AppendNumber(tOut& out, const std::optional<Number>& value) {
    if (!value) {
        Put(out, "null");
        return;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, *value).ptr;
    Put(out, digits, static_cast<std::size_t>(end - digits));
}

template <class tOut>
void AppendProcess(tOut& out, const tCallResult& call) {
    if (!call.process) return;
    Put(out, ',');
    AppendNumber(out, call.process);
}

template <class tOut>
void AppendCallTail(tOut& out, const tCallResult& call) {
    Put(out, ',');
    AppendTable(out, call.hasInputPage, call.input);
    Put(out, ',');
    AppendTable(out, call.hasOutputPage, call.output);
    Put(out, ',');
    AppendJsonString(out, call.status, true);
    Put(out, ',');
    AppendJsonString(out, call.statusDescription, true);
    Put(out, ',');
    if (!call.hasBufferPage) {
        Put(out, "null");
        AppendProcess(out, call);
        return;
    }
    // [name, text, lines], lines null for a buffer that the plug-in gave no listing.
    Put(out, '[');
    for (std::size_t i = 0; i < call.bufferNames.size(); ++i) {
        if (i != 0) Put(out, ',');
        Put(out, '[');
        AppendJsonString(out, call.bufferNames[i], true);
        if (i < call.buffers.size()) {
            Put(out, ',');
            AppendJsonString(out, call.buffers[i].text, true);
            Put(out, ',');
            AppendList(out, call.buffers[i].lines);
        } else {
            Put(out, ",\"\",null");
        }
        Put(out, ']');
    }
    Put(out, ']');
    AppendProcess(out, call);
}

// Bytes in gzip's form, made in steps as they come. The header names no system and no time, so that the
// page is the same bytes in every build.
class Gzip {
public:
    Gzip() {
        stream.zalloc = Z_NULL;
        stream.zfree = Z_NULL;
        stream.opaque = Z_NULL;
        // Level 1, the fastest: the writing thread compresses every call of the page.
        if (deflateInit2(&stream, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
        Header();
    }
    Gzip(const Gzip&) = delete;
    Gzip& operator=(const Gzip&) = delete;
    ~Gzip() { deflateEnd(&stream); }

    void Add(std::string_view bytes) { Deflate(bytes, Z_NO_FLUSH); }
    // The gzip stream of everything added since the last Finish, which starts the next.
    std::string Finish() {
        Deflate({}, Z_FINISH);
        deflateReset(&stream);
        Header();
        return std::exchange(out, std::string());
    }

private:
    void Header() {
        header = gz_header{};
        header.os = 255;  // unknown
        deflateSetHeader(&stream, &header);
    }

    void Deflate(std::string_view bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        int result = Z_OK;
        do {
            const std::size_t used = out.size();
            out.resize(used + 65536);
            stream.next_out = reinterpret_cast<Bytef*>(&out[used]);
            stream.avail_out = 65536;
            result = deflate(&stream, flush);
            out.resize(used + 65536 - stream.avail_out);
        } while (stream.avail_in != 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }

    z_stream stream{};
    gz_header header{};
    std::string out;
};

void AppendBase64(std::string& out, const std::string& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    const std::size_t at = out.size();
    out.resize(at + (n + 2) / 3 * 4);
    char* o = &out[at];
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = (uint32_t{b[i]} << 16) | (uint32_t{b[i + 1]} << 8) | b[i + 2];
        *o++ = kDigits[v >> 18];
        *o++ = kDigits[(v >> 12) & 63];
        *o++ = kDigits[(v >> 6) & 63];
        *o++ = kDigits[v & 63];
    }
    if (i < n) {
        const uint32_t v = (uint32_t{b[i]} << 16) | (i + 1 < n ? uint32_t{b[i + 1]} << 8 : 0);
        *o++ = kDigits[v >> 18];
        *o++ = kDigits[(v >> 12) & 63];
        *o++ = i + 1 < n ? kDigits[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
}

// The columns hold numbers in the byte order that the page's typed arrays read on every browser's machine.
template <class tOut>
void AppendUint32(tOut& out, uint32_t v) {
    const char bytes[] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                          static_cast<char>(v >> 24)};
    Put(out, bytes, sizeof bytes);
}

// A time or a thread as a double, which holds each exactly; NaN where the trace does not give it.
template <class tOut, typename Number>
void AppendDouble(tOut& out, const std::optional<Number>& value) {
    const double d = value ? static_cast<double>(*value) : std::numeric_limits<double>::quiet_NaN();
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    AppendUint32(out, static_cast<uint32_t>(bits));
    AppendUint32(out, static_cast<uint32_t>(bits >> 32));
}

uint32_t ReadUint32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
}

// What Render adds after the call's head for Write's columns: the call's number, its start and the lines
// of its pages when open, which the page estimates an open call's height by before drawing it.
constexpr std::size_t kColumnsTail = 4 + 8 + 4;

uint32_t OpenLines(const tCallResult& call) {
    std::size_t lines = 4 + call.pages.size();
    if (call.start || call.duration || call.thread || call.process) lines += 7;
    if (call.hasInputPage) lines += 2 + call.input.names.size();
    if (call.hasOutputPage) lines += 5 + call.output.names.size();
    if (call.hasBufferPage) {
        for (std::size_t i = 0; i < call.bufferNames.size(); ++i) {
            lines += 3 + (i < call.buffers.size() ? call.buffers[i].lines.size() : 0);
        }
    }
    return static_cast<uint32_t>(lines);
}

// The calls of a block: the first blocks hold 1, 2, 4... calls, so that the page has its first call at
// once while the trace is still coming, the others kMaxBlock each.
constexpr std::size_t kMaxBlock = 4096;
// Full blocks compressed at the same time, beside the writing.
constexpr std::size_t kBlocksInFlight = 4;
// A block's memory kept for the next: some times what a block of ordinary calls takes (about 1 MB).
constexpr std::size_t kKeptBlockBytes = 8 * 1024 * 1024;

class HtmlRenderer : public Renderer {
public:
    HtmlRenderer(std::string traceName, bool summaryOnly, std::optional<tSummarySort> sort, std::string filters)
        : traceName(std::move(traceName)), page(SplitTemplate()), summaryOnly(summaryOnly), filters(std::move(filters)),
          summary(sort) {}

    void Render(const tCallResult& call, tRenderedCall& into) const override {
        SummaryEntry(call, into.counted);
        if (summaryOnly) return;
        // The list part holds the line's head, then what Write takes for the columns.
        into.list.clear();
        {
            TextBuilder list(into.list);
            AppendCallHead(list, call);
            AppendUint32(list, static_cast<uint32_t>(call.number));
            AppendDouble(list, call.start);
            AppendUint32(list, OpenLines(call));
        }
        into.pages.clear();
        TextBuilder pages(into.pages);
        AppendCallTail(pages, call);
        into.pageList.clear();
        for (const std::string& name : call.pages) {
            AppendUint32(into.pageList, static_cast<uint32_t>(name.size()));
            into.pageList += name;
        }
    }

    void Begin(Output& out) override {
        std::string head = page.head;
        AppendHtmlText(head, traceName);
        head += page.header;
        AppendHtmlText(head, traceName);
        head += page.data;
        out.Write(head);
    }

    void Session(const tTraceSession& session) override { began = session.began; }

    void Skip() override { ++left; }

    void Write(tRenderedCall&& call, Output& out) override {
        summary.Add(call.counted);
        if (summaryOnly) return;
        const std::size_t headSize = call.list.size() - kColumnsTail;
        const char* tail = call.list.data() + headSize;
        AddColumns(call.counted, tail);
        block += '[';
        block.append(call.list, 0, headSize);
        char number[24];
        const auto end = std::to_chars(number, number + sizeof number, PageList(call.pageList)).ptr;
        block.append(number, static_cast<std::size_t>(end - number));
        block += call.pages;
        block += "]\n";
        ++calls;
        if (++inBlock == blockSize) WriteBlock(out);
    }

    // Also after a fault: the page then shows the calls before it, and says that the trace stopped there.
    void End(Output& out, bool complete) override {
        if (inBlock != 0) WriteBlock(out);
        while (!pending.empty()) PutPending(out);
        std::string tail;
        if (!summaryOnly) {
            for (Column& column : columns) {
                tail += "<script type=\"application/octet-stream\" id=\"kivo-column-";
                tail += column.name;
                tail += "\">";
                column.gzip.Add(column.held);
                AppendBase64(tail, column.gzip.Finish());
                tail += "</script>\n";
            }
        }
        tail += page.tables;
        tail += "{\"pages\":[";
        for (std::size_t i = 0; i < pageLists.size(); ++i) {
            if (i != 0) tail += ',';
            AppendList(tail, pageLists[i]);
        }
        tail += complete ? "],\n\"complete\":true" : "],\n\"complete\":false,\n\"stoppedNote\":";
        if (!complete) AppendJsonString(tail, kStoppedNote, true);
        if (began) {
            // Microseconds since 1970, which a number of the page's script holds exactly.
            tail += ",\n\"began\":";
            AppendNumber(tail, began);
        }
        tail += ",\n\"calls\":";
        tail += std::to_string(calls);
        tail += ",\n\"blocks\":[";
        for (std::size_t i = 0; i < blockStarts.size(); ++i) {
            if (i != 0) tail += ',';
            tail += std::to_string(blockStarts[i]);
        }
        tail += "],\n\"names\":";
        AppendList(tail, names);
        tail += ",\n\"statuses\":[";
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            if (i != 0) tail += ',';
            AppendList(tail, statuses[i]);
        }
        tail += "]";
        tail += ",\n\"summaryOnly\":";
        tail += summaryOnly ? "true" : "false";
        tail += ",\n\"from\":";
        tail += std::to_string(summary.Calls() + left);
        tail += ",\n\"filters\":";
        AppendJsonString(tail, filters, true);
        tail += ",\n\"summary\":";
        tail += summary.Json(0, true);
        tail += '}';
        tail += page.script;
        out.Write(tail);
    }

private:
    // A column of the page: its bytes for each call, held until there are enough to compress.
    struct Column {
        const char* name;
        std::string held;
        Gzip gzip;
        void Add() {
            if (held.size() < 65536) return;
            gzip.Add(held);
            held.clear();
        }
    };
    enum { kNumber, kName, kStatus, kError, kStart, kDuration, kThread, kLines, kColumns };

    // The page filters and sorts the calls, and counts those shown, by these columns alone.
    void AddColumns(const tSummaryEntry& counted, const char* tail) {
        // Numbers rise through the trace: each is written as its step from the one before, which compresses
        // to almost nothing.
        const uint32_t number = ReadUint32(tail);
        AppendUint32(columns[kNumber].held, number - lastNumber);
        lastNumber = number;
        AppendUint32(columns[kName].held, Index(nameIndex, names, counted.name, {counted.name}));
        key = counted.status;
        key += '\n';
        key += counted.description;
        AppendUint32(columns[kStatus].held, Index(statusIndex, statuses, key, {counted.status, counted.description}));
        columns[kError].held += counted.error ? '\1' : '\0';
        // Starts too, as steps from the last call that has one: the calls of a thread follow one another.
        double start;
        uint64_t bits = ReadUint32(tail + 4) | (uint64_t{ReadUint32(tail + 8)} << 32);
        std::memcpy(&start, &bits, sizeof start);
        std::optional<double> step;
        if (!std::isnan(start)) {
            step = start - lastStart;
            lastStart = start;
        }
        AppendDouble(columns[kStart].held, step);
        AppendDouble(columns[kDuration].held, counted.duration);
        AppendDouble(columns[kThread].held, counted.thread);
        columns[kLines].held.append(tail + 12, 4);
        for (Column& column : columns) column.Add();
    }

    template <typename Entry>
    static uint32_t Index(std::unordered_map<std::string, uint32_t>& index, std::vector<Entry>& entries,
                          const std::string& key, Entry entry) {
        const auto found = index.find(key);
        if (found != index.end()) return found->second;
        const auto at = static_cast<uint32_t>(entries.size());
        index.emplace(key, at);
        entries.push_back(std::move(entry));
        return at;
    }

    void WriteBlock(Output& out) {
        const std::size_t index = blockStarts.size();
        blockStarts.push_back(calls - inBlock);
        if (blockSize < kMaxBlock) {
            // The first, small blocks at once, so that the page's first calls are on the output as they come.
            blockGzip.Add(block);
            PutBlock(out, index, blockGzip.Finish());
            block.clear();
            blockSize *= 2;
        } else {
            // A full block is compressed beside the writing, a few at a time, and written in its turn: one
            // thread compressing every call of a long page would set the page's time.
            pending.push_back(tPendingBlock{index, std::async(std::launch::async, [text = std::move(block)]() mutable {
                                                  Gzip gzip;
                                                  gzip.Add(text);
                                                  return tCompressed{gzip.Finish(), std::move(text)};
                                              })});
            // The next block fills the memory of one already compressed, which the compressing threads would
            // otherwise give back to heaps of their own while this thread takes new memory for each block.
            block = std::string();
            if (!spareBlocks.empty()) {
                block = std::move(spareBlocks.back());
                spareBlocks.pop_back();
            }
            while (pending.size() > kBlocksInFlight) PutPending(out);
        }
        inBlock = 0;
    }

    void PutPending(Output& out) {
        tPendingBlock next = std::move(pending.front());
        pending.pop_front();
        tCompressed compressed = next.gzip.get();
        PutBlock(out, next.index, compressed.gzip);
        // One that a long call made large is let go: it must not hold its memory for the rest of the page.
        if (compressed.text.capacity() > kKeptBlockBytes) return;
        compressed.text.clear();
        spareBlocks.push_back(std::move(compressed.text));
    }

    void PutBlock(Output& out, std::size_t index, const std::string& gzip) {
        text.assign("<script type=\"application/octet-stream\" id=\"kivo-calls-");
        text += std::to_string(index);
        text += "\">";
        AppendBase64(text, gzip);
        text += "</script>\n";
        out.Write(text);
    }

    // Most calls show one of a few lists of pages: each list is written once.
    std::size_t PageList(const std::string& joined) {
        const auto found = pageListIndex.find(joined);
        if (found != pageListIndex.end()) return found->second;
        pageListIndex.emplace(joined, pageLists.size());
        std::vector<std::string>& pages = pageLists.emplace_back();
        for (std::size_t at = 0; at < joined.size();) {
            const uint32_t size = ReadUint32(joined.data() + at);
            pages.push_back(joined.substr(at + 4, size));
            at += 4 + size;
        }
        return pageLists.size() - 1;
    }

    std::string traceName;
    std::optional<int64_t> began;  // the session's start
    tPage page;
    bool summaryOnly;
    std::string filters;
    std::size_t left = 0;  // calls that the filters left out
    std::size_t calls = 0;  // on the page
    std::string block;      // the lines of the calls of the block being filled
    std::size_t inBlock = 0;
    std::size_t blockSize = 1;
    std::vector<std::size_t> blockStarts;  // the index of each block's first call
    Gzip blockGzip;
    // Full blocks being compressed, in their order.
    struct tCompressed {
        std::string gzip;
        std::string text;  // what was compressed, whose memory the next blocks reuse
    };
    struct tPendingBlock {
        std::size_t index;
        std::future<tCompressed> gzip;
    };
    std::deque<tPendingBlock> pending;
    std::vector<std::string> spareBlocks;
    std::string text;  // the block being written
    Column columns[kColumns] = {{"number", {}, {}}, {"name", {}, {}}, {"status", {}, {}}, {"error", {}, {}},
                                {"start", {}, {}}, {"duration", {}, {}}, {"thread", {}, {}}, {"lines", {}, {}}};
    uint32_t lastNumber = 0;
    double lastStart = 0;
    std::vector<std::string> names;
    std::unordered_map<std::string, uint32_t> nameIndex;
    std::vector<std::vector<std::string>> statuses;  // [status, description]
    std::unordered_map<std::string, uint32_t> statusIndex;
    Summary summary;
    std::vector<std::vector<std::string>> pageLists;
    std::unordered_map<std::string, std::size_t> pageListIndex;
    std::string key;  // of the call being written, in the buffer of the call before
};

}  // namespace

std::unique_ptr<Renderer> MakeHtmlRenderer(const std::string& traceName, bool summaryOnly,
                                           std::optional<tSummarySort> sort, const std::string& filters) {
    return std::make_unique<HtmlRenderer>(traceName.empty() ? "kivo-view" : traceName, summaryOnly, sort, filters);
}

}  // namespace kivo::viewer
