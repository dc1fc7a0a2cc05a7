/*
 * Converts NEC-2 decks to antenna descriptions and back, and loads a deck for a run. Each path
 * reads its whole input under a size limit, passes it to the importer or exporter, and stops at a
 * refusal before any output is opened. The two converting commands first compare the identities of
 * their input and output names. On import the networks are written after the description, into its
 * companion file.
 */
#include "cli/nec_commands.h"

#include <cctype>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli/file_messages.h"
#include "description/description_file.h"
#include "nec/deck_export.h"
#include "nec/deck_import.h"

namespace tarvo::cli {

namespace {

// Refusals shown before the rest are only counted.
constexpr std::size_t kMostRefusalsShown = 20;

std::string where(const std::string& path, const nec::Diagnostic& d) {
  std::string text = "tarvo: " + printable(path);
  if (d.line > 0) text += ":" + std::to_string(d.line);
  return text + ": ";
}

void showRefusals(std::ostream& err, const std::vector<std::string>& lines,
                  const std::string& output) {
  // With 23 refusals the first 20 are printed and the next line counts "3 more refusals".
  for (std::size_t i = 0; i < lines.size() && i < kMostRefusalsShown; ++i) err << lines[i] << "\n";
  if (lines.size() > kMostRefusalsShown) {
    err << "tarvo: ... and " << lines.size() - kMostRefusalsShown << " more refusals\n";
  }
  err << "tarvo: nothing written to " << printable(output) << "\n";
}

// The deck's notes and refusals on `err`; false when it is refused.
bool reportImport(const std::string& deckPath, const nec::DeckImport& result,
                  const std::string& output, std::ostream& err) {
  // Notes are printed before the result is tested, so a refused deck shows them too.
  for (const nec::Diagnostic& n : result.notes) {
    err << where(deckPath, n) << "note: " << (n.card.empty() ? "" : printable(n.card) + ": ")
        << n.text << "\n";
  }
  if (result.ok()) return true;
  std::vector<std::string> lines;
  for (const nec::Diagnostic& r : result.refusals) {
    lines.push_back(where(deckPath, r) +
                    (r.card.empty() ? "" : printable(r.card) + " card refused: ") +
                    printable(r.text));
  }
  // An empty output name means the deck is read for a run. No file was to be written then, so the
  // closing "nothing written" line is left out.
  if (output.empty()) {
    for (std::size_t i = 0; i < lines.size() && i < kMostRefusalsShown; ++i)
      err << lines[i] << "\n";
    if (lines.size() > kMostRefusalsShown)
      err << "tarvo: ... and " << lines.size() - kMostRefusalsShown << " more refusals\n";
  } else {
    showRefusals(err, lines, output);
  }
  return false;
}

}  // namespace

bool isDeckPath(const std::string& path) {
  if (path == kStandardOutputName) return true;
  // Without this test the subtraction below would wrap around for a short name. A name that is
  // just ".nec" still counts as a deck.
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char may hold.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".nec";
}

bool readDeckForRun(const platform::Files& files, const std::string& path, std::istream* in,
                    description::AntennaDescription& d, std::vector<float>& frequencies,
                    std::ostream& err) {
  std::string deck;
  if (path == kStandardOutputName) {
    if (in == nullptr) {
      err << "tarvo: standard input cannot be read\n";
      return false;
    }
    // As much as a deck file may hold, and one byte more to tell it is too long.
    deck.resize(nec::kMaxDeckBytes + 1);
    in->read(deck.data(), static_cast<std::streamsize>(deck.size()));
    // The buffer was sized for the longest input, so it is cut back to the bytes that were really
    // read. A full buffer means the limit was passed by at least one byte.
    deck.resize(static_cast<std::size_t>(in->gcount()));
    if (deck.size() > nec::kMaxDeckBytes) {
      err << "tarvo: -: the deck on standard input is longer than " << nec::kMaxDeckBytes
          << " bytes\n";
      return false;
    }
  } else {
    std::vector<std::uint8_t> bytes;
    if (!readBoundedFile(files, path, nec::kMaxDeckBytes, "NEC deck", bytes, err)) return false;
    deck.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  nec::DeckImport result = nec::importDeck(deck, nec::DeckUse::Run);
  if (!reportImport(path, result, "", err)) return false;
  // The caller's description and frequencies are assigned only after the deck is accepted; on a
  // false result they keep what they held.
  d = std::move(result.description);
  frequencies = std::move(result.frequencies);
  return true;
}

int importNec(const platform::Files& files, const std::string& deckPath,
              const std::string& antennaPath, std::ostream& out, std::ostream& err) {
  // Compared before anything is read. Standard output is exempt because it replaces no file.
  if (antennaPath != kStandardOutputName &&
      outputIdentity(files, antennaPath) == outputIdentity(files, deckPath)) {
    err << "tarvo: " << printable(antennaPath)
        << ": the description file would replace the deck itself\n";
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  if (!readBoundedFile(files, deckPath, nec::kMaxDeckBytes, "NEC deck", bytes, err)) return 1;
  // The view borrows the bytes, so the vector must stay alive and unchanged through the import.
  const std::string_view deck(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  nec::DeckImport result = nec::importDeck(deck);
  if (!reportImport(deckPath, result, antennaPath, err)) return 1;
  const std::vector<std::uint8_t> file = description::encodeDescription(result.description, {});
  const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  // The networks go into the companion file beside the description.
  if (antennaPath == kStandardOutputName && !result.description.networks.empty()) {
    // Nothing is written here: for "-" with networks the call prints its message and returns
    // false. Standard output thus does not receive a description that lacks its networks, and the
    // status is 1.
    return writeNetworkCompanionFile(files, antennaPath, result.description, err) ? 0 : 1;
  }
  // The description goes first, so if it fails the companion on disk is left as it was.
  if (!writeWholeFile(files, antennaPath, text, out, err)) return 1;
  return writeNetworkCompanionFile(files, antennaPath, result.description, err) ? 0 : 1;
}

int exportNec(const platform::Files& files, const std::string& antennaPath,
              const std::string& deckPath, std::ostream& out, std::ostream& err) {
  if (deckPath != kStandardOutputName &&
      outputIdentity(files, antennaPath) == outputIdentity(files, deckPath)) {
    err << "tarvo: " << printable(deckPath)
        << ": the deck would replace the description file itself\n";
    return 2;
  }
  description::AntennaDescription d;
  if (!readDescriptionFile(files, antennaPath, d, err)) return 1;
  const nec::DeckExport result = nec::exportDeck(d);
  // An antenna that is refused leaves no partial deck: the reasons are listed and the command ends
  // before the deck is written.
  if (!result.ok()) {
    std::vector<std::string> lines;
    for (const std::string& r : result.refusals)
      lines.push_back("tarvo: " + printable(antennaPath) + ": " + r);
    showRefusals(err, lines, deckPath);
    return 1;
  }
  // Notes go to the error stream, which keeps a deck sent to standard output free of them.
  for (const std::string& n : result.notes)
    err << "tarvo: " << printable(antennaPath) << ": note: " << n << "\n";
  return writeWholeFile(files, deckPath, result.deck, out, err) ? 0 : 1;
}

}  // namespace tarvo::cli
