#pragma once
// The texts of the pages' multi-line boxes and the 8-bit texts of the encrypted format. A box
// breaks its lines with a line feed; the texts of the format break them with carriage return and
// line feed, as every installation of the format writes and reads them (and as a Windows edit
// box holds them). So a text typed here shows its lines elsewhere, a text from elsewhere shows
// its lines here, and a pasted encrypted text that a mail program wrapped loses its breaks in the
// normalisation, header included.
#include <QString>
#include <string>

namespace svk {

// Box text -> UTF-8 bytes, each line feed as CR LF.
std::string bytesFromBoxText(const QString& text);
// Bytes (UTF-8, else Windows-1252) -> box text, each CR LF as one line feed.
QString boxTextFromBytes(const std::string& bytes);

}  // namespace svk
