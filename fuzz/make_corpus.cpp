// Writes the hostile inputs too large to keep in the repository, one folder
// per fuzz target below the folder given: decompression bombs (workbooks
// and pictures whose few hundred kilobytes declare hundreds of megabytes),
// pictures whose headers declare sizes no memory holds, and scripts and
// data files whose length or nesting once took quadratic time.
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool Write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

void Be32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s += char((v >> (8 * i)) & 0xFF);
}
void Le16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}

// ---- Zip packages whose one large part is produced in pieces -----------------

// A part of `total` bytes: `head`, then `body` repeated, then `tail`.
struct StreamPart {
  std::string head, body, tail;
  uint64_t repeats = 0;
  uint64_t pos = 0;
  uint64_t Size() const { return head.size() + body.size() * repeats + tail.size(); }
  char At(uint64_t i) const {
    if (i < head.size()) return head[i];
    i -= head.size();
    if (i < body.size() * repeats) return body[i % body.size()];
    return tail[i - body.size() * repeats];
  }
};

zip_int64_t StreamCallback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  auto* p = static_cast<StreamPart*>(state);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      p->pos = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const uint64_t n = std::min<uint64_t>(len, p->Size() - p->pos);
      char* out = static_cast<char*>(data);
      uint64_t done = 0;
      const uint64_t bodyEnd = p->head.size() + p->body.size() * p->repeats;
      while (done < n) {
        const uint64_t at = p->pos + done;
        if (at >= p->head.size() && at < bodyEnd) {
          // Whole stretches of the repeated body at a time.
          const uint64_t offset = (at - p->head.size()) % p->body.size();
          const uint64_t take = std::min<uint64_t>({p->body.size() - offset, n - done, bodyEnd - at});
          std::memcpy(out + done, p->body.data() + offset, take);
          done += take;
        } else {
          out[done++] = p->At(at);
        }
      }
      p->pos += n;
      return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(data);
      zip_stat_init(st);
      st->size = p->Size();
      st->valid |= ZIP_STAT_SIZE;
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      return -1;
  }
}

bool WriteZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& small,
              const std::string& bigName, StreamPart& big) {
  fs::create_directories(file.parent_path());
  int code = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) return false;
  for (const auto& [name, bytes] : small) {
    zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
    if (name == "mimetype") zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  zip_source_t* src = zip_source_function(za, StreamCallback, &big);
  const zip_int64_t index = zip_file_add(za, bigName.c_str(), src, ZIP_FL_OVERWRITE);
  zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
  return zip_close(za) == 0;
}

// About 300 MB of one repeated row.
constexpr uint64_t kBombBytes = 300ull * 1000 * 1000;

// The small parts of a workbook of one sheet, sheet1.xml, whose workbook
// relationships end with `moreRelationships`.
std::vector<std::pair<std::string, std::string>> XlsxParts(const std::string& moreRelationships) {
  return {{"[Content_Types].xml",
           "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
          {"_rels/.rels",
           "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
          {"xl/workbook.xml",
           "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
           "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
          {"xl/_rels/workbook.xml.rels",
           "<?xml version=\"1.0\"?><Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "worksheet\" Target=\"worksheets/sheet1.xml\"/>" +
               moreRelationships + "</Relationships>"}};
}

bool XlsxBomb(const fs::path& file) {
  StreamPart sheet;
  sheet.head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  sheet.body = "<row><c t=\"inlineStr\"><is><t>A</t></is></c></row>";
  sheet.tail = "</sheetData></worksheet>";
  sheet.repeats = kBombBytes / sheet.body.size();
  return WriteZip(file, XlsxParts(""), "xl/worksheets/sheet1.xml", sheet);
}

bool OdsBomb(const fs::path& file) {
  StreamPart content;
  content.head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"Sheet1\">";
  content.body = "<table:table-row><table:table-cell><text:p>A</text:p></table:table-cell></table:table-row>";
  content.tail = "</table:table></office:spreadsheet></office:body></office:document-content>";
  content.repeats = kBombBytes / content.body.size();
  return WriteZip(file, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}, "content.xml", content);
}

// One shared string of 50 MB that 4,000 cells show: a package of some 70 KB
// whose cells hold 200 GB of text once the string is put into each.
bool XlsxSharedStringBomb(const fs::path& file) {
  StreamPart strings;
  strings.head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" uniqueCount=\"1\"><si><t>";
  strings.body = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  strings.tail = "</t></si></sst>";
  strings.repeats = 50ull * 1000 * 1000 / strings.body.size();
  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (int r = 1; r <= 100; ++r)
    sheet += "<row r=\"" + std::to_string(r) + "\">" + Repeat("<c t=\"s\"><v>0</v></c>", 40) + "</row>";
  sheet += "</sheetData></worksheet>";
  auto parts = XlsxParts(
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "sharedStrings\" Target=\"sharedStrings.xml\"/>");
  parts.push_back({"xl/worksheets/sheet1.xml", sheet});
  return WriteZip(file, parts, "xl/sharedStrings.xml", strings);
}

// One row of 16384 repeated cells, repeated a million times: a few hundred
// bytes that describe 16 billion cells.
bool OdsRepeatBomb(const fs::path& file) {
  StreamPart content;
  content.head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"Sheet1\"><table:table-row table:number-rows-repeated=\"1000000\">"
      "<table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"string\">"
      "<text:p>A</text:p></table:table-cell></table:table-row>";
  content.body = " ";
  content.tail = "</table:table></office:spreadsheet></office:body></office:document-content>";
  content.repeats = 1;
  return WriteZip(file, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}, "content.xml", content);
}

// ---- Pictures -----------------------------------------------------------------

std::string PngChunk(const char* type, const std::string& payload) {
  std::string c;
  Be32(c, uint32_t(payload.size()));
  std::string body = std::string(type, 4) + payload;
  c += body;
  Be32(c, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
  return c;
}

// A grey picture of width x height at `depth` bits whose rows are all zero:
// 20000 x 20000 at one bit is 50 MB of rows in about 50 KB.
std::string BlankPng(uint32_t width, uint32_t height, int depth) {
  std::string ihdr;
  Be32(ihdr, width);
  Be32(ihdr, height);
  ihdr += char(depth);
  ihdr += char(0);  // grey
  ihdr += std::string(3, '\0');
  const size_t rowBytes = 1 + (size_t(width) * size_t(depth) + 7) / 8;
  std::string idat;
  z_stream z{};
  deflateInit(&z, 9);
  std::vector<unsigned char> row(rowBytes, 0), out(1 << 16);
  for (uint32_t y = 0; y < height; ++y) {
    z.next_in = row.data();
    z.avail_in = uInt(row.size());
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      deflate(&z, flush);
      idat.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", idat) + PngChunk("IEND", "");
}

// One frame of 65535 x 65535 on a 1 x 1 screen, with a few bytes of data.
std::string HugeGifFrame() {
  std::string g = "GIF89a";
  Le16(g, 1);
  Le16(g, 1);
  g += char(0x80);  // a global table of two colours
  g += char(0);
  g += char(0);
  g += std::string("\0\0\0\xff\xff\xff", 6);
  g += char(0x2C);
  Le16(g, 0);
  Le16(g, 0);
  Le16(g, 65535);
  Le16(g, 65535);
  g += char(0);
  g += char(2);  // LZW minimum code size
  g += std::string("\x02\x44\x01\x00", 4);
  g += char(0x3B);
  return g;
}

// Baseline JPEG header of 65500 x 65500 with no data behind it.
std::string HugeJpeg() {
  std::string j("\xFF\xD8", 2);
  j += std::string("\xFF\xC0\x00\x11\x08", 5);
  j += char(0xFF);
  j += char(0xDC);
  j += char(0xFF);
  j += char(0xDC);
  j += char(3);
  for (int c = 1; c <= 3; ++c) j += std::string({char(c), char(0x11), char(0)});
  j += std::string("\xFF\xD9", 2);
  return j;
}

// A little-endian TIFF of 100000 x 100000 one-bit pixels in one strip.
std::string HugeTiff() {
  std::string t("II*\0", 4);
  Le32(t, 8);
  struct Tag {
    uint16_t id, type;
    uint32_t count, value;
  };
  const Tag tags[] = {{256, 4, 1, 100000}, {257, 4, 1, 100000}, {258, 3, 1, 1},      {259, 3, 1, 1}, {262, 3, 1, 1},
                      {273, 4, 1, 200},    {277, 3, 1, 1},      {278, 4, 1, 100000}, {279, 4, 1, 16}};
  Le16(t, uint16_t(std::size(tags)));
  for (const Tag& tag : tags) {
    Le16(t, tag.id);
    Le16(t, tag.type);
    Le32(t, tag.count);
    Le32(t, tag.value);
  }
  Le32(t, 0);
  t.resize(216, '\0');
  return t;
}

// A one-bit BMP of 30000 x 30000 whose pixel data is missing.
std::string HugeBmp() {
  std::string b = "BM";
  Le32(b, 62 + 16);
  Le32(b, 0);
  Le32(b, 62);
  Le32(b, 40);
  Le32(b, 30000);
  Le32(b, 30000);
  Le16(b, 1);
  Le16(b, 1);
  Le32(b, 0);
  Le32(b, 0);
  Le32(b, 2835);
  Le32(b, 2835);
  Le32(b, 2);
  Le32(b, 0);
  Le32(b, 0);
  Le32(b, 0x00FFFFFF);
  b += std::string(16, '\0');
  return b;
}

// A lossless WebP header of 16384 x 16384.
std::string HugeWebp() {
  std::string vp8l;
  vp8l += char(0x2F);
  const uint32_t bits = (16383u) | (16383u << 14);
  Le32(vp8l, bits);
  vp8l += std::string(8, '\0');
  std::string w = "RIFF";
  Le32(w, uint32_t(4 + 8 + vp8l.size()));
  w += "WEBPVP8L";
  Le32(w, uint32_t(vp8l.size()));
  return w + vp8l;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const fs::path root(argv[1]);
  bool ok = true;
  ok &= XlsxBomb(root / "xlsx" / "sheet_bomb.xlsx");
  ok &= OdsBomb(root / "ods" / "content_bomb.ods");
  ok &= XlsxSharedStringBomb(root / "xlsx" / "shared_string_bomb.xlsx");
  ok &= OdsRepeatBomb(root / "ods" / "repeat_bomb.ods");
  ok &= Write(root / "image" / "png_1bit_20000.png", BlankPng(20000, 20000, 1));
  ok &= Write(root / "image" / "png_16bit_12000.png", BlankPng(12000, 12000, 16));
  ok &= Write(root / "image" / "gif_huge_frame.gif", HugeGifFrame());
  ok &= Write(root / "image" / "jpeg_huge.jpg", HugeJpeg());
  ok &= Write(root / "image" / "tiff_huge.tif", HugeTiff());
  ok &= Write(root / "image" / "bmp_huge.bmp", HugeBmp());
  ok &= Write(root / "image" / "webp_huge.webp", HugeWebp());

  // Scripts: lengths and nestings that once took quadratic time or never
  // ended, and counts no memory holds.
  const fs::path scripts = root / "script_validator";
  ok &= Write(scripts / "long_parameter.voz", "TEXT=1,{" + Repeat("1+", 500000) + "1}\n");
  ok &= Write(scripts / "deep_braces.voz", "TEXT=1," + Repeat("{", 100000) + Repeat("}", 100000) + ",0,0,1,1\n");
  {
    std::string chain;
    for (int i = 0; i < 10000; ++i) chain += "[A" + std::to_string(i) + "]=[A" + std::to_string(i + 1) + "]\n";
    chain += "[A10000]=end\nTEXT=1,[A0],0,0,1,1\n";
    ok &= Write(scripts / "alias_chain.voz", chain);
    ok &= Write(root / "label_substitution" / "alias_chain.txt", chain);
  }
  {
    std::string labels;
    for (int i = 0; i < 30000; ++i) labels += "[L" + std::to_string(i) + "]=" + std::to_string(i) + "\n";
    labels += "TEXT=1,[L29999],0,0,1,1\n";
    ok &= Write(scripts / "many_labels.voz", labels);
  }
  {
    // 40,000 frames named one by one, then the frame functions that work on
    // all of them; and a range of 40,000 items held in a label.
    std::string frames = "CARDS=1\nCARDSIZE=6,9\nDPI=50\n", meld = "[m]=FRAMEMELD(";
    for (int i = 0; i < 40000; ++i) {
      std::string name = "f";
      name += std::to_string(i + 1);
      frames += "<" + name + ">=" + std::to_string(i % 200) + "," + std::to_string(i / 200) + ",1,1\n";
      meld += i ? ",<" : "<";
      meld += name + ">";
    }
    ok &= Write(scripts / "frame_meld_40000.voz", frames + meld + ")\nRECTANGLE=1,0,0,1,1,#000000\n");
    ok &= Write(scripts / "frame_trans_40000.voz",
                frames + "[g]=FRAMETRANS(f*,1,1,0,0,S,0,F)\nRECTANGLE=1,0,0,1,1,#000000\n");
    ok &= Write(scripts / "range_label_20000.voz",
                "CARDS=20000\nCARDSIZE=6,9\nDPI=50\n[x]=RANGEREP(1-20000,2)\nRECTANGLE=[x],0,0,1,1,#000000\n");
  }
  ok &= Write(root / "label_substitution" / "deep_braces.txt", Repeat("{", 100000) + "1" + Repeat("}", 100000));
  ok &= Write(root / "expression" / "long_sum.txt", Repeat("1+", 500000) + "1");
  ok &= Write(root / "expression" / "deep_parens.txt", Repeat("(", 100000) + "1" + Repeat(")", 100000));

  // A CSV of one header row and one data row of 100,000 columns.
  {
    std::string header, row;
    for (int i = 0; i < 100000; ++i) {
      header += (i ? ",C" : "C") + std::to_string(i);
      row += (i ? ",v" : "v") + std::to_string(i);
    }
    ok &= Write(root / "csv" / "wide.csv", "Name," + header + "\nx," + row + "\n");
  }
  // Record files: deep nesting, an alias repeated past the text bound, and a
  // map of one long column.
  ok &= Write(root / "yaml" / "deep_lists.yaml", Repeat("- ", 100000) + "x\n");
  ok &= Write(root / "yaml" / "deep_flow.yaml", Repeat("[", 100000));
  ok &= Write(root / "yaml" / "alias_bomb.yaml",
              "- {Name: &a " + Repeat("x", 65536) + "}\n" + Repeat("- {Name: *a, Text: *a}\n", 600));
  // The long column holds one value more than a deck may have cards
  // (100,000): the linked deck is refused, and the reader and the link pass
  // go through every value before.
  ok &= Write(root / "yaml" / "long_column.yaml", "Name: [" + Repeat("x, ", 100000) + "x]\n");
  // Sheet layouts: deep nesting, one slot more than a layout may hold, and
  // a cut line list past its bound.
  ok &= Write(root / "sheet_layout" / "deep_flow.yaml", "slots: " + Repeat("[", 100000));
  ok &= Write(root / "sheet_layout" / "many_slots.yaml",
              "paper: A4\ncard: {width: 1, height: 1}\nslots:\n" + Repeat("  - {x: 1, y: 1, turn: 30}\n", 1001));
  ok &= Write(root / "sheet_layout" / "full_sheet.yaml",
              "paper: A4\ncard: {width: 0.1, height: 0.1}\nslots:\n" + Repeat("  - {x: 1, y: 1, turn: 30}\n", 1000) +
                  "cuts: {place: margins, vertical: [" + Repeat("1, ", 999) + "1], horizontal: [" + Repeat("2, ", 999) + "2]}\n");
  ok &= Write(root / "sheet_layout" / "many_cuts.yaml",
              "paper: A4\ncard: {width: 1, height: 1}\nslots: [{x: 1, y: 1}]\ncuts: {vertical: [" + Repeat("1, ", 1001) + "1]}\n");
  ok &= Write(root / "json" / "deep.json", Repeat("[", 100000));
  ok &= Write(root / "json" / "long_column.json", "{\"Name\": [" + Repeat("1, ", 100000) + "1]}");
  // Rich text: deep groups, a table of many rows and cells, a long picture.
  ok &= Write(root / "rtf" / "deep_groups.rtf", "{\\rtf1 " + Repeat("{\\b ", 200000) + "x" + Repeat("}", 200000) + "}");
  ok &= Write(root / "rtf" / "long_table.rtf",
              "{\\rtf1\\trowd\\cellx100\\cellx200" + Repeat("\\pard\\intbl a\\cell b\\cell c\\cell\\row", 20000) + "}");
  ok &= Write(root / "rtf" / "long_picture.rtf", "{\\rtf1{\\pict\\pngblip " + Repeat("0f", 4000000) + "}}");
  if (!ok) std::fprintf(stderr, "some inputs could not be written below %s\n", root.c_str());
  return ok ? 0 : 1;
}
