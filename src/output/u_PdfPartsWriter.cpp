#include "u_PdfPartsWriter.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QUtil.hh>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Thrown where a part holds what this writer does not reproduce.
struct TDecline {};

std::uint64_t Key(QPDFObjGen og) {
  return (std::uint64_t(std::uint32_t(og.getObj())) << 32) | std::uint32_t(og.getGen());
}

// The output with the count of bytes written, for the cross-reference table.
class TOutput {
 public:
  explicit TOutput(const QString& target) : file_(target) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw TDecline();
    buffer_.reserve(kFlushAt);
  }
  void Write(const char* data, std::size_t size) {
    count_ += qint64(size);
    // A large piece (a picture's data) goes to the file as it is.
    if (size >= kFlushAt) {
      Flush();
      if (file_.write(data, qint64(size)) != qint64(size)) throw TDecline();
      return;
    }
    buffer_.append(data, size);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  void Write(const std::string& text) { Write(text.data(), text.size()); }
  void Write(const char* text) { Write(text, std::strlen(text)); }
  // Pieces one after the other.
  template <typename... TPieces>
  void Write(const TPieces&... pieces) {
    (Write(pieces), ...);
  }
  qint64 Count() const { return count_; }
  void Flush() {
    if (file_.write(buffer_.data(), qint64(buffer_.size())) != qint64(buffer_.size())) throw TDecline();
    buffer_.clear();
  }
  void Close() {
    Flush();
    if (!file_.flush() || file_.error() != QFileDevice::NoError) throw TDecline();
    file_.close();
  }

 private:
  static constexpr std::size_t kFlushAt = std::size_t(1) << 20;
  QFile file_;
  std::string buffer_;
  qint64 count_ = 0;
};

// A stream's data as qpdf pipes it, gathered in a string that keeps its
// room from one stream to the next.
class TStreamData final : public Pipeline {
 public:
  TStreamData() : Pipeline("stream data", nullptr) {}
  void write(unsigned char const* data, std::size_t size) override {
    bytes.append(reinterpret_cast<const char*>(data), size);
  }
  void finish() override {}
  std::string bytes;
};

// One part's page tree, read when the writer starts.
struct TPartPages {
  QPDFObjGen PagesNode;
  std::vector<QPDFObjGen> Pages;
  std::unordered_set<std::uint64_t> PageKeys;
};

// A direct null: an entry qpdf leaves out of a dictionary. An indirect one
// is not read to find out (see the queue).
bool IsDirectNull(QPDFObjectHandle value) {
  return !value.isIndirect() && value.isNull();
}

// Reads the page tree of `file` into `pdf` (only the pieces of the file it
// takes: its pictures are read once, when they are written); throws
// TDecline when it is not a plain file of one flat page tree that qpdf
// would join without changing it.
TPartPages ReadPageTree(QPDF& pdf, const std::string& file, bool first) {
  pdf.setSuppressWarnings(true);
  pdf.processFile(file.c_str());
  if (pdf.isEncrypted()) throw TDecline();
  for (const auto& entry : pdf.getXRefTable())
    if (entry.second.getType() == 2) throw TDecline();  // an object stream
  QPDFObjectHandle root = pdf.getRoot();
  if (first && (root.hasKey("/Extensions") || pdf.getExtensionLevel() != 0)) throw TDecline();
  QPDFObjectHandle node = root.getKey("/Pages");
  if (!node.isIndirect() || !node.isDictionaryOfType("/Pages") || node.hasKey("/Parent")) throw TDecline();
  for (const char* inherited : {"/MediaBox", "/CropBox", "/Resources", "/Rotate"})
    if (node.hasKey(inherited)) throw TDecline();
  QPDFObjectHandle kids = node.getKey("/Kids");
  if (!kids.isArray()) throw TDecline();
  TPartPages tree;
  tree.PagesNode = node.getObjGen();
  for (QPDFObjectHandle page : kids.getArrayAsVector()) {
    // qpdf gives every page its /Parent; this writer only rewrites one.
    if (!page.isIndirect() || !page.isDictionaryOfType("/Page") || page.hasKey("/Kids") || !page.hasKey("/Parent") ||
        !tree.PageKeys.insert(Key(page.getObjGen())).second)
      throw TDecline();
    tree.Pages.push_back(page.getObjGen());
  }
  QPDFObjectHandle count = node.getKey("/Count");
  if (!count.isInteger() || count.getIntValue() != static_cast<long long>(tree.Pages.size())) throw TDecline();
  return tree;
}

// Writes the objects in the order and with the numbers qpdf's writer gives
// them: the catalog, then everything else in the order it is first
// referred to, a queue in which an object is numbered when it joins.
class TPartsWriter {
 public:
  TPartsWriter(const QStringList& partFiles, const QString& target, const TPdfRewrite& rewrite)
      : target_(target),
        targetName_(QFile::encodeName(target).toStdString()),
        rewrite_(rewrite),
        streams_(QpdfStreamsFor(rewrite.CompressionLevel)) {
    for (const QString& part : partFiles) files_.push_back(QFile::encodeName(part).toStdString());
  }

  void Write() {
    for (std::size_t part = 0; part < files_.size(); ++part) {
      QPDF pdf;
      trees_.push_back(ReadPageTree(pdf, files_[part], part == 0));
      pageCount_ += trees_.back().Pages.size();
      if (part == 0) version_ = pdf.getPDFVersion();
    }
    numbers_.resize(files_.size());
    TOutput out(target_);
    out_ = &out;
    out.Write("%PDF-", version_, "\n%\xbf\xf7\xa2\xfe\n");

    Open(0);
    QPDFObjectHandle trailer = TrimmedTrailer();
    Enqueue(trailer.getKey("/Root"));
    for (const auto& key : trailer.getKeys()) Enqueue(trailer.getKey(key));
    const std::string id = Identifier();

    for (std::size_t next = 0; next < queue_.size(); ++next) {
      const TQueued queued = queue_[next];
      // qpdf keeps every object it has read: a part is read afresh now
      // and then, so that a file of any size takes the memory of a few.
      if (++readSinceOpen_ > rewrite_.ObjectsPerReading) pdf_.reset();
      Open(queued.Part);
      QPDFObjectHandle object = pdf_->getObjectByID(queued.Object.getObj(), queued.Object.getGen());
      // qpdf leaves out a dictionary's entries that refer to a missing or
      // null object, which is known only once read: such a file is left to
      // it. The first part's page tree is written from its catalog and pages
      // from the tree; other pages and trees are reached by links.
      if (object.isNull() || (object.isDictionaryOfType("/Page") && !IsPage(queued.Object)) ||
          (object.isDictionaryOfType("/Pages") && !(open_ == 0 && IsPageTreeNode(queued.Object))))
        throw TDecline();
      offsets_.push_back(out.Count());
      out.Write(std::to_string(next + 1), " 0 obj\n");
      WriteObject(object);
      out.Write("\nendobj\n");
    }

    const qint64 xref = out.Count();
    const std::size_t size = queue_.size() + 1;
    out.Write("xref\n0 ", std::to_string(size), "\n0000000000 65535 f \n");
    for (qint64 offset : offsets_) out.Write(QUtil::int_to_string(offset, 10), " 00000 n \n");
    Open(0);
    trailer = TrimmedTrailer();
    out.Write("trailer <<");
    for (const auto& key : trailer.getKeys()) {
      out.Write(" ", QPDFObjectHandle::newName(key).unparse(), " ");
      if (key == "/Size")
        out.Write(std::to_string(size));
      else
        WriteChild(trailer.getKey(key));
    }
    out.Write(" /ID [", id, "] >>\nstartxref\n", std::to_string(xref), "\n%%EOF\n");
    out.Close();
    pdf_.reset();
  }

 private:
  struct TQueued {
    int Part;
    QPDFObjGen Object;
  };

  // The part whose objects are written now: one part at a time is read.
  void Open(int part) {
    if (part == open_ && pdf_) return;
    pdf_.reset();
    pdf_ = std::make_unique<QPDF>();
    OpenPdfPart(*pdf_, files_[std::size_t(part)], partBytes_, rewrite_.WholeReadBytes);
    if (part == 0 && rewrite_.ChangeFirstPart) rewrite_.ChangeFirstPart(*pdf_);
    open_ = part;
    readSinceOpen_ = 0;
  }

  QPDFObjectHandle TrimmedTrailer() {
    QPDFObjectHandle trailer = pdf_->getTrailer().shallowCopy();
    for (const char* key : {"/ID", "/Encrypt", "/Prev", "/Index", "/W", "/Length", "/Filter", "/DecodeParms", "/Type",
                            "/XRefStm"})
      trailer.removeKey(key);
    return trailer;
  }

  // The file's identifier as qpdf makes one that is not deterministic: a
  // digest of the time, the file name and the first part's information
  // strings (up to the first zero byte, as qpdf reads it), after the
  // first part's own identifier when it has one.
  std::string Identifier() {
    std::string seed = std::to_string(QUtil::get_current_time());
    seed.append(targetName_).append("  QPDF ");
    QPDFObjectHandle info = pdf_->getTrailer().getKey("/Info");
    if (info.isDictionary())
      for (const auto& key : info.getKeys())
        if (QPDFObjectHandle value = info.getKey(key); value.isString()) seed.append(" ").append(value.getStringValue());
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(seed.c_str(), qsizetype(std::strlen(seed.c_str()))), QCryptographicHash::Md5);
    const auto hex = [](const QByteArray& bytes) { return ('<' + bytes.toHex() + '>').toStdString(); };
    const std::string second = hex(digest);
    QPDFObjectHandle original = pdf_->getTrailer().getKey("/ID");
    if (original.isArray() && original.getArrayNItems() > 0 && original.getArrayItem(0).isString() &&
        !original.getArrayItem(0).getStringValue().empty())
      return hex(QByteArray::fromStdString(original.getArrayItem(0).getStringValue())) + second;
    return second + second;
  }

  bool IsPageTreeNode(QPDFObjGen og) const { return og == trees_[std::size_t(open_)].PagesNode; }
  bool IsPage(QPDFObjGen og) const { return trees_[std::size_t(open_)].PageKeys.count(Key(og)) != 0; }

  // The object's number, given when it joins the queue.
  int Number(int part, QPDFObjGen og) {
    auto [it, added] = numbers_[std::size_t(part)].try_emplace(Key(og), 0);
    if (added) {
      queue_.push_back({part, og});
      it->second = int(queue_.size());
    }
    return it->second;
  }

  // Every indirect object `object` refers to, through direct arrays and
  // dictionaries, joins the queue in the order it is written.
  void Enqueue(QPDFObjectHandle object) {
    if (object.isIndirect()) {
      // A page referred to from anywhere but the page tree is a link qpdf
      // rewrites (other pages and page trees are caught when written). The
      // object is read only when written: what is read stays in memory
      // until its part is read again.
      if (IsPage(object.getObjGen())) throw TDecline();
      Number(open_, object.getObjGen());
    } else if (object.isArray()) {
      for (QPDFObjectHandle item : object.getArrayAsVector()) Enqueue(item);
    } else if (object.isDictionary()) {
      for (auto& [key, value] : object.getDictAsMap())
        if (!IsDirectNull(value)) Enqueue(value);
    }
  }

  void WriteChild(QPDFObjectHandle child) {
    Enqueue(child);
    if (child.isIndirect())
      out_->Write(std::to_string(numbers_[std::size_t(open_)].at(Key(child.getObjGen()))), " 0 R");
    else
      WriteObject(child);
  }

  // The page tree of the joined file: the first part's, with every part's
  // pages as its kids.
  void WriteKids() {
    out_->Write("[");
    for (std::size_t part = 0; part < trees_.size(); ++part)
      for (QPDFObjGen page : trees_[part].Pages) out_->Write(" ", std::to_string(Number(int(part), page)), " 0 R");
    out_->Write(" ]");
  }

  void WriteDictionary(QPDFObjectHandle object, QPDFObjGen og, bool stream, bool filtered, bool compressed,
                       std::size_t length) {
    if (object.isDictionaryOfType("/Sig")) throw TDecline();
    const bool treeNode = og.getObj() != 0 && IsPageTreeNode(og);
    const bool page = og.getObj() != 0 && IsPage(og);
    out_->Write("<<");
    for (auto& [key, value] : object.getDictAsMap()) {
      if (IsDirectNull(value)) continue;
      if (stream) {
        if (key == "/Length") continue;
        if (key == "/DecodeParms" && value.isArray() && value.getArrayNItems() == 0) continue;
        if (filtered && (key == "/Filter" || key == "/DecodeParms")) continue;
        if (key == "/Filter" && value.isOrHasName("/Crypt")) throw TDecline();
      }
      out_->Write(" ", QPDFObjectHandle::newName(key).unparse(), " ");
      if (treeNode && key == "/Kids")
        WriteKids();
      else if (treeNode && key == "/Count")
        out_->Write(std::to_string(pageCount_));
      else if (page && key == "/Parent")
        out_->Write(std::to_string(Number(0, trees_[0].PagesNode)), " 0 R");
      else
        WriteChild(value);
    }
    if (stream) {
      out_->Write(" /Length ", std::to_string(length));
      if (compressed && filtered) out_->Write(" /Filter /FlateDecode");
    }
    out_->Write(" >>");
  }

  // A stream's data as qpdf's writer takes it with these settings: by
  // default compressed when it has no filter and as stored otherwise;
  // metadata uncompressed.
  void WriteStream(QPDFObjectHandle stream) {
    QPDFObjectHandle dict = stream.getDict();
    const bool metadata = dict.isDictionaryOfType("/Metadata");
    const bool modified = stream.isDataModified();
    bool filter = modified || streams_.Compress || streams_.DecodeLevel != qpdf_dl_none;
    QPDFObjectHandle filterName = dict.getKey("/Filter");
    if (streams_.Compress && !streams_.RecompressFlate && !modified && filterName.isName() &&
        (filterName.getName() == "/FlateDecode" || filterName.getName() == "/Fl"))
      filter = false;
    bool compress = false;
    bool uncompress = false;
    if (metadata) {
      filter = true;
      uncompress = true;
    } else if (filter && streams_.Compress) {
      compress = true;
    }
    const int encode = compress ? qpdf_ef_compress : 0;
    const qpdf_stream_decode_level_e decode = uncompress ? qpdf_dl_all : streams_.DecodeLevel;
    // qpdf's writer asks for the data filtered and, where it cannot filter
    // them (a JPEG picture is kept as it is), takes them again unfiltered.
    // A null pipeline tells beforehand, so such data are read once.
    if (filter) stream.pipeStreamData(nullptr, &filter, encode, decode);
    bool filtered = false;
    for (int attempt = 1; attempt <= 2; ++attempt) {
      streamData_.bytes.clear();
      filtered = stream.pipeStreamData(&streamData_, filter ? encode : 0, filter ? decode : qpdf_dl_none, false,
                                       filter && attempt == 1);
      if (filter && !filtered)
        filter = false;
      else
        break;
    }
    if (!filtered) compress = false;
    const std::string& data = streamData_.bytes;
    WriteDictionary(dict, QPDFObjGen(), true, filtered, compress, data.size());
    out_->Write("\nstream\n");
    out_->Write(data.data(), data.size());
    out_->Write("endstream");
  }

  void WriteObject(QPDFObjectHandle object) {
    if (object.isArray()) {
      out_->Write("[");
      for (QPDFObjectHandle item : object.getArrayAsVector()) {
        out_->Write(" ");
        WriteChild(item);
      }
      out_->Write(" ]");
    } else if (object.isDictionary()) {
      WriteDictionary(object, object.isIndirect() ? object.getObjGen() : QPDFObjGen(), false, false, false, 0);
    } else if (object.isStream()) {
      WriteStream(object);
    } else if (object.isReserved() || object.isOperator() || object.isInlineImage()) {
      throw TDecline();
    } else {
      out_->Write(object.unparseResolved());
    }
  }

  std::vector<std::string> files_;
  QString target_;
  std::string targetName_;
  std::vector<TPartPages> trees_;
  std::size_t pageCount_ = 0;
  std::string version_;
  std::vector<std::unordered_map<std::uint64_t, int>> numbers_;
  std::vector<TQueued> queue_;
  std::vector<qint64> offsets_;
  TPdfRewrite rewrite_;
  TQpdfStreams streams_;
  TStreamData streamData_;
  std::unique_ptr<QFile> partBytes_;  // what pdf_ reads, when read from memory
  std::unique_ptr<QPDF> pdf_;
  int open_ = -1;
  int readSinceOpen_ = 0;
  TOutput* out_ = nullptr;
};

}  // namespace

void OpenPdfPart(QPDF& pdf, const std::string& file, std::unique_ptr<QFile>& mapped, qint64 wholeRead) {
  pdf.setSuppressWarnings(true);
  mapped.reset();
  auto in = std::make_unique<QFile>(QFile::decodeName(QByteArray::fromStdString(file)));
  const qint64 size = in->open(QIODevice::ReadOnly) ? in->size() : 0;
  if (size > 0 && size <= wholeRead) {
    if (const uchar* data = in->map(0, size)) {
      mapped = std::move(in);
      pdf.processMemoryFile(file.c_str(), reinterpret_cast<const char*>(data), size_t(size));
      return;
    }
  }
  pdf.processFile(file.c_str());
}

TQpdfStreams QpdfStreamsFor(int compressionLevel) {
  TQpdfStreams streams;
  if (compressionLevel == 0) {
    streams.Compress = false;
    streams.DecodeLevel = qpdf_dl_generalized;
  } else if (compressionLevel == 1 || compressionLevel == 3) {
    streams.DecodeLevel = qpdf_dl_generalized;
    streams.RecompressFlate = true;
    streams.FlateLevel = compressionLevel == 1 ? 1 : 9;
  }
  return streams;
}

TPartsJoin WritePdfParts(const QStringList& partFiles, const QString& target, const TPdfRewrite& rewrite) {
  if (partFiles.isEmpty()) return TPartsJoin::Declined;
  try {
    TPartsWriter(partFiles, target, rewrite).Write();
    return TPartsJoin::Written;
  } catch (const TDecline&) {
  } catch (const std::exception&) {
    // A part qpdf cannot read: its own join says why.
  }
  return TPartsJoin::Declined;
}
