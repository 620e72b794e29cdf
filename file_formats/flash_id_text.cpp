/*
 * Writes seven ID bytes as lower-case hex; `id7` must point to seven readable bytes.
 */
#include "file_formats/flash_id_text.h"

#include "platform/text.h"

std::string FlashIdText(const std::uint8_t* id7) {
    return platform::Format("%02x %02x %02x %02x %02x %02x %02x", id7[0], id7[1], id7[2], id7[3],
                            id7[4], id7[5], id7[6]);
}
