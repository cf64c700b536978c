/*
 * Joins the build's constants and fixed wording into one text, with blank lines before the build
 * date and the terms.
 */
#include "app/About.h"

#include "app/BuildInfo.h"

std::string AboutText() {
    return std::string("TALVO ") + TalvoVersion + "\n" +
           "Checks that a copy of a folder matches its source.\n" + "\n" + "Built " +
           TalvoBuildDate + "\n" + TalvoCopyright + "\n" + "Licence: " + TalvoLicense + "\n" +
           "\n" + TalvoLicenseTerms;
}
