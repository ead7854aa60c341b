// The page's blocks of call lines as its script and its search workers read them: one piece, put by
// EmbedPage.cmake in both, so that a worker finds exactly what the page's own search finds.
// A call's line in its block: the fields that are not in the columns.
var L_COLOR = 0, L_DESC = 1, L_STATUSCOL = 2, L_TITLE = 3, L_PAGES = 4, L_INPUT = 5, L_OUTPUT = 6, L_STATUS = 7,
    L_STATUSDESC = 8, L_BUFFERS = 9, L_PROCESS = 10;

// The bytes of a block of the page, unpacked.
function gunzip(base64) {
  var bytes;
  if (Uint8Array.fromBase64) {
    bytes = Uint8Array.fromBase64(base64);
  } else {
    var text = atob(base64);
    bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  }
  // Written straight into the stream: a Blob would take the bytes through the browser's own process.
  var unpacking = new DecompressionStream("gzip"), writer = unpacking.writable.getWriter();
  writer.write(bytes).catch(function () {});
  writer.close().catch(function () {});
  return new Response(unpacking.readable).arrayBuffer();
}

// As the viewer's --find reads a buffer's listing: the ASCII columns of its lines run together, and of a
// line without one (an array listed one element a line) the text after its offset, on a line of its own.
function bufferText(lines) {
  var text = "";
  for (var i = 0; i < lines.length; ++i) {
    var line = lines[i], bar = line.indexOf("|");
    if (bar >= 0 && line.length >= bar + 2 && line[line.length - 1] === "|") {
      text += line.slice(bar + 1, line.length - 1);
      continue;
    }
    var colon = line.indexOf(":"), start = colon < 0 ? 0 : colon + 1;
    while (start < line.length && line[start] === " ") ++start;
    text += "\n" + line.slice(start) + "\n";
  }
  return text;
}

// A call's texts that the text box reads, from its line, as the viewer's --find reads them (description,
// parameter values, status description, buffers' text), joined by U+0000, which no typed text holds.
function searchTextOf(line) {
  var parts = [line[L_DESC]];
  if (line[L_INPUT]) parts.push.apply(parts, line[L_INPUT][1]);
  if (line[L_OUTPUT]) parts.push.apply(parts, line[L_OUTPUT][1]);
  parts.push(line[L_STATUSDESC]);
  if (line[L_BUFFERS]) line[L_BUFFERS].forEach(function (b) { if (b[2]) parts.push(bufferText(b[2])); });
  return parts.join("\u0000");
}
