/*
 * Keeps the wording apart from the code that lays it out: frmAbout builds its labels, web link,
 * read-only terms and rolling acknowledgements from these constants. They become QString from char
 * pointers, which Qt reads as UTF-8.
 */
#pragma once

// The texts the program's makers put in the about box and on the splash window.
namespace dialogs::maker {

inline constexpr const char* Company = "The Dialmeter for Linux developers";
inline constexpr const char* Copyright = "Free software. No warranty.";
inline constexpr const char* CreditLine = "Written by the Dialmeter for Linux developers.";
// "Below" holds because frmAbout places the link directly under this line.
inline constexpr const char* Contact = "Questions and bug reports: on the project page below.";
inline constexpr const char* Purpose =
    "Dialmeter reckons what your dial-up calls cost, from the modem log and the phone and provider "
    "tariffs you enter.";
inline constexpr const char* Hint = "The costs are only as right as the tariffs you enter.";
// Used twice by frmAbout, as the visible link and as the address opened on a click.
inline constexpr const char* WebAddress = "https://example.org/dialmeter";
inline constexpr const char* Disclaimer =
    "Terms of use\n"
    "Dialmeter is free software, given as it is, without any warranty. The costs it shows are "
    "reckoned from your own tariff settings and the modem log; they are an estimate, not a bill. "
    "Check them against your telephone company's and your provider's invoices.\n\n"
    "Support\n"
    "There is no paid support. Report problems and ask questions on the project page; say which "
    "version you use and what you did.";
// Each line break is a line of the rolling, centred label. That label detects its text format by
// itself, so text that looks like markup would be shown as rich text.
inline constexpr const char* Credits = "Thanks to\n\n"
                                       "the Qt project\n"
                                       "the GoogleTest and Google Benchmark authors\n"
                                       "the Debian project\n"
                                       "the pppd developers\n"
                                       "the NetworkManager developers\n\n"
                                       "and to everyone who tried Dialmeter\n"
                                       "and told us what went wrong.";

} // namespace dialogs::maker
