// What the operator reads in the Error List for each error code: what went wrong and what to do
// next. Codes the line meets often have their own text; every other code takes the text of its
// class (the letter before the underscore), so no row is left without advice.
#include <string>

#include "slot_engine/error_code_map.h"

namespace {

// One row of either table below. Both tables share the type, but ErrorCodeDescription reads the
// code field differently in each: as a complete code in kCodeTexts, as the start of a code in
// kClassTexts. A row put in the wrong table does not fail to build; a prefix among the complete
// codes would just never match a real code.
struct Description {
    // Compared letter by letter, with case. The 'x' in codes such as T_x07 is an ordinary letter
    // and no wildcard, so T_A07 does not find that row. A class prefix includes its underscore,
    // which is what separates the class from the rest of the code.
    const char* code;
    // Shown to the operator as it stands, with no values filled in. Longer texts are written as
    // several literals that the language joins without a gap, so the blank before a closing quote
    // is needed: without it two words run together. One code can be raised at several places, as
    // T_x07 is in card_state.cpp both for a failed card-detect command and for an unknown detect
    // state, so its text has to fit each of them.
    const char* text;
};

// Keyed by the code of the list's row: a code a step specialises with its own letter (F_T31) is
// listed under its generic form (F_x31). A text fits the two lines the dialog's Description
// column shows of it.
constexpr Description kCodeTexts[] = {
    {"P_x01", "No drive in the slot: not counted, no serial number taken. Insert a drive and run "
              "the station again."},
    {"T_x07", "No card state from the tester. Report says Device Not Opened: see README, Real "
              "hardware. Else reseat the drive, check tester."},
    {"T_x13", "The tester's page was not read. Report says Device Not Opened: see README, Real "
              "hardware. Else power-cycle the tester."},
    {"T_x10", "The drive did not enter device sleep (DEVSLP). Check the tester is SATA III, "
              "firmware 3.03 or later; else set the drive aside."},
    {"I_x46", "The drive stayed busy after power-on. Reseat it and run it again; failing again, "
              "set it aside as failed."},
    {"F_x31", "Too many blocks went bad in the drive's RDT. Replace the flash packages the tile "
              "names ([F...]), then run it from EraseAll."},
    {"D_x07", "The drive's own DRAM test found a fault. Set the drive aside for DRAM repair with "
              "its report."},
    {"S_x20", "Keep_Device_Info is set but the drive does not run MP firmware. Turn the setting "
              "off or run the drive through MP first."},
    {"T_x02", "The tester could not power-reset the drive. Check the tester's cable and power, "
              "reseat the drive, run it again."},
    {"T_x03", "The tester could not reset itself. Power the tester off and on, Scan again and run "
              "the drive again."},
    {"T_A04", "The tester's power-short test did not answer. Power the tester off and on, Scan "
              "again and run the drive again."},
    {"T_x05", "The tester could not set the drive's voltage. Check the tester board and its "
              "power, then run the drive again."},
    {"T_x06", "The tester could not switch the drive's power. Reseat the drive; failing again, "
              "try another slot to tell tester from drive."},
    {"M_x01", "Short between power and ground on the drive. Take it out at once and set it aside "
              "for repair; do not power it again."},
    {"I_V01", "Not this product's controller, or the device did not open (report: Device Not "
              "Opened, see README, Real hardware)."},
    {"I_x01", "The drive refused the vendor unlock. Reseat it and run it again; failing again, "
              "set it aside as failed."},
    {"I_x02", "The drive did not confirm the vendor unlock. Reseat it and run it again; failing "
              "again, set it aside as failed."},
    {"I_x06", "The drive does not answer IDENTIFY. Reseat it and run it again; failing again, set "
              "it aside as failed."},
    {"I_x24", "The drive did not become ready. Reseat it and run it again; failing again, set it "
              "aside as failed."},
    {"I_x87", "The drive stayed busy past its time. Reseat it and run it again; failing again, "
              "set it aside as failed."},
    {"I_x96", "No flash timing window on the CEs the report names. Set the drive aside for flash "
              "or controller repair."},
    {"I_T52", "The drive's own RDT did not finish in its time. Set the drive aside as failed with "
              "its report."},
    {"F_T36", "A special test of the drive's RDT failed. Replace the flash packages the tile "
              "names ([F...]), then run it from EraseAll."},
    {"F_T37", "Too many bit errors in the drive's RDT log. Replace the flash packages the report "
              "names, then run it from EraseAll."},
    {"F_T40", "Too many bit errors in the drive's RDT log. Replace the flash packages the report "
              "names, then run it from EraseAll."},
    {"F_T27", "More blocks went bad in the RDT than the product allows. Set the drive aside for "
              "flash replacement."},
    {"F_T34", "The drive's bad-block table cannot be read or is not the one its RDT built. Run "
              "the drive again from EraseAll."},
    {"F_J10", "Too many bad blocks on a CE. Replace the flash packages the tile names ([F...]); "
              "the report lists the CEs."},
    {"F_J27", "Too many blocks went bad on a CE. Replace the flash packages the tile names "
              "([F...]); the report lists the CEs."},
    {"F_x02", "The flash found is not the flash map's (a CE missing or extra). Check the "
              "packages' seating and soldering; else repair."},
    {"F_x26", "Not enough spare blocks left on the flash. Set the drive aside for flash "
              "replacement."},
    {"F_E03", "The flash erase failed. Run the drive again once; failing again, set it aside for "
              "flash repair."},
    {"F_E04", "The flash erase did not end in time. Run the drive again once; failing again, set "
              "it aside for flash repair."},
    {"F_H07", "The pre-format failed (too few good blocks or a flash error). Set the drive aside "
              "for flash repair."},
    {"F_H08", "The pre-format did not end in time. Run the drive again once; failing again, set "
              "it aside for flash repair."},
    {"D_S01", "The DRAM size found is not the product's. Check the product configuration; if it "
              "is right, DRAM repair."},
    {"D_S02", "The DRAM test found a fault. Set the drive aside for DRAM repair with its report."},
    {"D_D01", "The DRAM size is not the product's or not configured. Check the product "
              "configuration; if it is right, DRAM repair."},
    {"M_T18", "The drive has not run its RDT. Run it through the RDT station first."},
    {"M_T24", "The drive's RDT has not finished. Leave it powered until it has, then run "
              "RDTResult again."},
    {"M_T35", "The drive does not run its RDT firmware. Run it through the RDT station first."},
    {"M_T50", "The drive runs boot code, not its RDT firmware. Run it through EraseAll and RDT "
              "first."},
    {"M_T23", "The drive has passed MP already; its RDT table is gone. Take it on to QC."},
    {"M_T29", "The drive runs MP firmware that failed MP; its RDT table is gone. Run it again "
              "from EraseAll."},
    {"M_T49", "The drive has passed MP and carries the RDT good mark. Take it on to QC."},
    {"M_T54", "The capacity is not the one set (Capacity, station settings). Check the setting; "
              "if it is right, set the drive aside."},
    {"M_D06", "The flash ID is not the product's. Check the product configuration fits these "
              "drives; if it does, set the drive aside."},
    {"M_D09", "More or fewer flash CEs than the product has. Check the flash packages' seating "
              "and soldering; else flash repair."},
    {"M_D14", "The firmware does not support this flash. Choose the product configuration and "
              "firmware made for these drives."},
    {"M_D02", "The SATA speed is not the product's. Check the tester or bridge and the "
              "configuration; if right, set the drive aside."},
    {"M_A31", "The drive runs its burn-in firmware. Run it through the station its firmware is "
              "for, or again from EraseAll."},
    {"M_F55", "The RDT settings ask for more logs than the drive holds. Have the product "
              "configuration's RDT settings fixed."},
    {"S_x01", "The station could not set up the slot (memory or a setting). Close other programs, "
              "restart the station, run again."},
    {"S_W01", "The product configuration's ControllerType is not one the station runs. Have "
              "param.ini fixed; the drive is not at fault."},
    {"A_x08", "A record was not saved (disk full, read-only or missing folder). Free or fix the "
              "log disk, then run the drive again."},
};

// By the code's class letter; the first matching prefix wins.
constexpr Description kClassTexts[] = {
    {"UID_", "The flash unique IDs could not be read or repeat. Set the drive aside as failed "
             "with its report."},
    {"S_", "A setting or file of the configuration is missing or wrong (see the report). Have it "
           "fixed; the drive is not at fault."},
    {"M_", "The drive does not match the configuration (see the report). Check the station and "
           "configuration; if right, set it aside."},
    {"P_", "The drive is not in the state this station needs. Check it passed the stations "
           "before; else set it aside as failed."},
    {"F_", "A flash fault. Set the drive aside for flash repair; a tile's [F...] names the "
           "packages to replace."},
    {"I_", "A command to the drive failed. Reseat the drive and run it again; failing again, set "
           "it aside as failed."},
    {"D_", "A DRAM or flash-timing test failed. Set the drive aside for repair with its report."},
    {"T_", "Tester error. Check the tester's cable and power, power-cycle it, Scan again; try "
           "another slot to tell tester from drive."},
    {"A_", "A file was not saved (disk full, read-only or missing folder; see the report). Free "
           "or fix the disk, run the drive again."},
    {"Z_", "The drive failed a check of the line. Set it aside as failed with its report."},
    {"R_", "The drive failed a check of the line. Set it aside as failed with its report."},
    {"H_", "The drive failed a check of the line. Set it aside as failed with its report."},
};

// Reached when neither table matches: a code with a class letter that has no row, such as X_x01,
// an empty code, or a bare letter without its underscore. It sends the reader to the report
// because nothing is known here about the fault. A new class of codes needs a row in kClassTexts,
// or its codes all end up with this text.
constexpr char kUnknownCodeText[] =
    "A code this list does not hold. The report's Fail line says what failed; set the drive "
    "aside, give its report to the engineer.";

}  // namespace

// Looks for the most specific advice first: the complete code, then its class, then the general
// text, so the result is never empty. I_x02, which DoSetAPKey sets when the device does not
// confirm the key, has its own row and returns that. T_x99 has none and gets the "T_" text. The
// caller should pass the code in the form the list's row uses: F_x31 finds the advice on too many
// bad blocks, while F_T31 is not in the table and gets only the general flash text.
std::string ErrorCodeDescription(const std::string& code) {
    // This pass has to come before the class pass, since every code in this table also starts with
    // one of the class prefixes and would otherwise get the general text. The rows may stand in
    // any order as long as no code appears twice; with a duplicate the earlier row would win and
    // the later one would never be shown.
    for (const Description& entry : kCodeTexts) {
        // The std::string on the left makes this a comparison of characters, not of addresses. The
        // whole code must agree, so trailing blanks or added text after the code send it on to the
        // class pass.
        if (code == entry.code) {
            // The literal is copied into the returned string, so the caller owns its text and may
            // change it.
            return entry.text;
        }
    }
    // Order would start to matter here if one prefix began with another. None does today, but a
    // narrower row such as "F_T" would have to stand above "F_", because the loop stops at the
    // first match.
    for (const Description& entry : kClassTexts) {
        // With start position 0, rfind can match only at the very beginning, which makes it a
        // prefix test. That matters for codes beginning with UID_: they contain "D_" at the third
        // character, and a search through the whole text could take them for DRAM codes.
        if (code.rfind(entry.code, 0) == 0) {
            return entry.text;
        }
    }
    return kUnknownCodeText;
}
