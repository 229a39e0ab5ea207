/*
 * Holds the picker's two parallel tables, both indexed by cell. Cell i sits at x = 48 * (i / 9)
 * and y = 48 * (i % 9), so cells run down each column before moving right. Cells 0..54 hold codes
 * #0..#54, and cells 55..80 hold #74..#99. The longest code, "#99", plus its NUL fills the
 * four-byte field.
 */
#include "ui/windows/emote_picker.h"

#include <cstdint>

// Nine columns of nine: cell i at column i / 9, row i % 9. The codes 55 to 73 have no cell.
const EMOTE_CELL EMOTE_CELLS[EMOTE_CELL_COUNT] = {
    {0, 0, "#0"}, {0, 48, "#1"}, {0, 96, "#2"}, {0, 144, "#3"},
    {0, 192, "#4"}, {0, 240, "#5"}, {0, 288, "#6"}, {0, 336, "#7"},
    {0, 384, "#8"}, {48, 0, "#9"}, {48, 48, "#10"}, {48, 96, "#11"},
    {48, 144, "#12"}, {48, 192, "#13"}, {48, 240, "#14"}, {48, 288, "#15"},
    {48, 336, "#16"}, {48, 384, "#17"}, {96, 0, "#18"}, {96, 48, "#19"},
    {96, 96, "#20"}, {96, 144, "#21"}, {96, 192, "#22"}, {96, 240, "#23"},
    {96, 288, "#24"}, {96, 336, "#25"}, {96, 384, "#26"}, {144, 0, "#27"},
    {144, 48, "#28"}, {144, 96, "#29"}, {144, 144, "#30"}, {144, 192, "#31"},
    {144, 240, "#32"}, {144, 288, "#33"}, {144, 336, "#34"}, {144, 384, "#35"},
    {192, 0, "#36"}, {192, 48, "#37"}, {192, 96, "#38"}, {192, 144, "#39"},
    {192, 192, "#40"}, {192, 240, "#41"}, {192, 288, "#42"}, {192, 336, "#43"},
    {192, 384, "#44"}, {240, 0, "#45"}, {240, 48, "#46"}, {240, 96, "#47"},
    {240, 144, "#48"}, {240, 192, "#49"}, {240, 240, "#50"}, {240, 288, "#51"},
    {240, 336, "#52"}, {240, 384, "#53"}, {288, 0, "#54"}, {288, 48, "#74"},
    {288, 96, "#75"}, {288, 144, "#76"}, {288, 192, "#77"}, {288, 240, "#78"},
    {288, 288, "#79"}, {288, 336, "#80"}, {288, 384, "#81"}, {336, 0, "#82"},
    {336, 48, "#83"}, {336, 96, "#84"}, {336, 144, "#85"}, {336, 192, "#86"},
    {336, 240, "#87"}, {336, 288, "#88"}, {336, 336, "#89"}, {336, 384, "#90"},
    {384, 0, "#91"}, {384, 48, "#92"}, {384, 96, "#93"}, {384, 144, "#94"},
    {384, 192, "#95"}, {384, 240, "#96"}, {384, 288, "#97"}, {384, 336, "#98"},
    {384, 384, "#99"},
};

// A name belongs to the cell at the same index, not to the code's number: cell 55, which holds
// "#74", is named "Vomit". emote_hint_text reads EMOTE_NAMES[cell]. Each name, with its NUL, fits
// in 20 bytes.
const char EMOTE_NAMES[EMOTE_CELL_COUNT][EMOTE_NAME_SIZE] = {
    "Smile", "Laughter", "Grin", "Angel", "Anger",
    "Explode", "Smelly", "Look at mine", "Heartbroken", "Care",
    "Safe", "Shake hand", "Clock", "Good Morning", "Melancholic",
    "Sad", "Obscene smile", "Helpless", "Villian smile", "Madam",
    "Sir", "Fragrant lip", "CALL", "Rose", "Unexpected",
    "Tease", "Approve", "Listening to music", "Act cool", "Belly pig",
    "Run", "Meal time", "Shocked", "Present", "Very hot",
    "Angry", "Dizzy", "Rob", "In love", "Dodge",
    "Cry", "Victory", "Perform", "Flatter", "Stare",
    "I got it", "Shout", "Do not offend me", "Frightened", "Eat",
    "Applause", "Greet", "Weep", "Turn hostile", "Wrathful",
    "Vomit", "Hit", "Shut up", "Sleepy", "Challenge",
    "Nurse", "Despise", "Miserable", "Nod", "Sweat",
    "Unbearable", "Do not understand", "smile sheepishly", "No", "Up",
    "Drool", "Stroll", "Ignore", "Angelic smile", "Congratulations",
    "Incoming mail", "Sigh", "Kiss", "Admire", "Intimate",
    "Nose bleed",
};
