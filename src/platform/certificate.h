#pragma once
// `ecocaptain --certificate SAVE`: the captain's certificate made from a save file, as a PNG and
// as PDFs for A4 and Letter paper.
#include <ostream>
#include <string>

namespace eco {

// Writes <stem>-certificate.png, <stem>-certificate-a4.pdf and <stem>-certificate-letter.pdf into
// out_dir, <stem> being the save file's name without its extension. Returns 0 when they are
// written; 1, with a word for the player, when the save holds no finished continent yet; 2 when
// the save cannot be read or the files cannot be written.
int make_certificate(const std::string& save_path, const std::string& out_dir, std::ostream& out, std::ostream& err);

// A one-page PDF of the given size (in points) showing an 8-bit RGB PNG, centred within margins.
// The PNG's compressed rows go into the PDF as they are (PDF reads PNG's row filters).
bool pdf_from_png(const std::string& png_bytes, double page_w, double page_h, std::string& pdf, std::string& error);

}  // namespace eco
