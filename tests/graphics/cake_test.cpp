// Cake files and frame lists: the writer's layout, the readers (stdio, PAK, one frame, the
// count), damaged files, the list walks, copies, extent, and real frames in the software cursor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/pak/pak.h"
#include "engine/input/input_cursor.h"
#include "engine/input/input_state.h"
#include "engine/timer/timer.h"
#include "graphics/cake/cake.h"
#include "graphics/poly/poly_geom.h"
#include "graphics/pixel_ops/pixel_ops.h"
#include "graphics/poly/poly.h"
#include "graphics/primitives/bitmap8.h"
#include "graphics/rle/rle.h"
#include "plat/bytes.h"
#include "plat/files.h"
#include "plat/platform.h"
#include "tests/graphics/gfx_test_support.h"
#include "tests/graphics/picture_file_test.h"
#include "tests/graphics/rle_test_support.h"
#include "tools/mkpak/mkpak.h"

namespace {

using gfxt::Bitmap;
using Bytes = std::vector<uint8_t>;

class Cake : public gfxt::PictureFileTest {
 protected:
  void SetUp() override {
    PictureFileTest::SetUp();
    pak_reset();
  }
  void TearDown() override {
    cake_free_frame_list(&list);
    pak_reset();
    PictureFileTest::TearDown();
  }

  // An image of colours the 555 files hold exactly.
  static RLE_IMAGE* image(uint32_t seed, int w, int h) {
    std::mt19937 rng(seed);
    rlet::Sprite s = rlet::random_sprite(rng, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) s.bitmap->rows[y][x] = pixel_ops.from_555(pixel_ops.to_555(s.bitmap->rows[y][x]));
    return rle_encode(s.bitmap.get(), s.mask.get());
  }
  static POLY* poly(int32_t count) {
    POLY* p = poly_alloc();
    p->count = count;
    p->kind = 3;
    for (int i = 0; i < POLY_LIST_SIZE; ++i) p->x[i] = 10 * i - 7, p->y[i] = 3 * i, p->top[i] = 40;
    p->base_d = -5;
    return p;
  }
  CAKE_NODE* append(CAKE_NODE* last, bool with_frame = true) {
    CAKE_NODE* node = cake_new_frame_node();
    if (!with_frame) cake_free_frame(&node->frame);
    node->prev = last;
    last->next = node;
    return node;
  }
  // head (common parts as asked) and frames: 0 image + polygon, 1 image, 2 no frame, 3 polygon.
  void build(bool common) {
    list = cake_new_frame_node();
    if (common) {
      list->frame->rle = image(100, 7, 5);
      list->frame->poly = poly(4);
    }
    CAKE_NODE* n = append(list);
    *n->frame = CAKE_FRAME{1, -2, 30, 40, 0xDEADBEEF, poly(5), image(1, 20, 12)};
    n = append(n);
    n->frame->rle = image(2, 9, 9);
    n->frame->offset_x = 5;
    n = append(n, false);
    n = append(n);
    n->frame->poly = poly(15);
    n->frame->anchor_x = -3;
  }
  // Saved under path; the bytes read back from rel (the host name, default the path).
  Bytes save(const char* path, const char* rel = nullptr) {
    EXPECT_EQ(save_cake_frame_ani_to_file(path, list), 0);
    const std::string s = dir.read(rel ? rel : path);
    return Bytes(s.begin(), s.end());
  }
  void put(const std::string& rel, const Bytes& b) { dir.write(rel, std::string(b.begin(), b.end())); }

  struct Chunk {
    uint32_t tag, size, at;
  };
  static std::vector<Chunk> chunks(const Bytes& b) {
    std::vector<Chunk> out;
    plat::ByteReader r(b.data(), b.size());
    while (r.remaining() >= 8) {
      const auto at = static_cast<uint32_t>(r.position());
      const uint32_t tag = r.u32(), size = r.u32();
      out.push_back({tag, size, at});
      r.skip(size);
    }
    return out;
  }

  CAKE_NODE* list = nullptr;
};

bool same_image(const RLE_IMAGE* a, const RLE_IMAGE* b) {
  if (!a || !b) return a == b;
  return a->width == b->width && a->height == b->height && a->stream_size == b->stream_size &&
         std::memcmp(a->rows, b->rows, 4ull * a->height + a->stream_size) == 0;
}
bool same_poly(const POLY* a, const POLY* b) {
  if (!a || !b) return a == b;
  plat::ByteWriter wa, wb;
  poly_write(wa, *a);
  poly_write(wb, *b);
  return wa.data() == wb.data();
}

TEST_F(Cake, RoundTripKeepsFramesAndWritesTheLayout) {
  build(false);
  RLE_IMAGE* before = rle_clone(list->next->frame->rle);
  dir.mkdir("anim");
  // The path is saved in mixed case with backslashes and read back from its lower-case,
  // forward-slash host name, so the assertion below checks how the writer maps the name.
  const Bytes file = save("Anim\\Walk.CAK", "anim/walk.cak");
  ASSERT_TRUE(dir.exists("anim/walk.cak")) << "the path is lower-cased";
  // The caller's image is unchanged by the 555 write.
  EXPECT_TRUE(same_image(before, list->next->frame->rle));

  const std::vector<Chunk> c = chunks(file);
  std::vector<uint32_t> tags;
  for (const Chunk& k : c) tags.push_back(k.tag);
  // The expected order is HEAD, COMN and OFFS, then for each stored frame a FRAM chunk followed by
  // its own RLE and POLY chunks when present. The frameless third node adds nothing, and the last
  // frame has only a POLY chunk.
  EXPECT_EQ(tags, (std::vector<uint32_t>{CAKE_TAG_HEAD, CAKE_TAG_COMN, CAKE_TAG_OFFS, CAKE_TAG_FRAM, CAKE_TAG_RLE,
                                         CAKE_TAG_POLY, CAKE_TAG_FRAM, CAKE_TAG_RLE, CAKE_TAG_FRAM, CAKE_TAG_POLY,
                                         CAKE_TAG_END}));
  ASSERT_EQ(c.size(), 11u);
  // The OFFS payload is a count followed by one 32-bit position per node: 4 + 4 * 4 = 20 bytes for
  // the four frame nodes.
  EXPECT_EQ(c[2].size, 4u + 4 * 4);
  // A POLY chunk is 388 bytes here even though this polygon's count is 5, so the payload size does
  // not follow the point count.
  EXPECT_EQ(c[5].size, 388u);
  // An RLE payload is a 12-byte header, four bytes per row and then the stream. The 20 x 12 image
  // gives 12 + 48 + stream_size.
  EXPECT_EQ(c[4].size, list->next->frame->rle->stream_size + 4 * 12 + 12);
  // Chunk positions point at the 8-byte tag and size header, so the payload starts 8 bytes later.
  plat::ByteReader offs(file.data() + c[2].at + 8, c[2].size);
  EXPECT_EQ(offs.u32(), 4u);
  // Each stored position is the file offset of that frame's FRAM header, which equals the at value
  // that chunks() recorded.
  EXPECT_EQ(offs.u32(), c[3].at);
  EXPECT_EQ(offs.u32(), c[6].at);
  EXPECT_EQ(offs.u32(), 0u) << "a node without a frame keeps position 0";
  EXPECT_EQ(offs.u32(), c[8].at);
  // Colours are 555 in the file.
  RLE_IMAGE* as555 = rle_clone(before);
  rle_to_555(as555);
  // The stream starts after the chunk header (8), the image header (12) and the row table (4 *
  // 12). It must equal the 555 conversion of the caller's image, while the caller's copy stays in
  // its own format.
  EXPECT_EQ(std::memcmp(file.data() + c[4].at + 8 + 12 + 4 * 12, rle_stream(as555), as555->stream_size), 0);
  rle_free(&as555);
  rle_free(&before);

  CAKE_NODE* back = nullptr;
  // The load succeeds with no archive opened and a backslash path, so the same name works for disk
  // files.
  ASSERT_EQ(cake_load_frames_pak("anim\\walk.cak", &back), 0);
  // cake_list_count counts the nodes after the head; the frameless node left no chunk, so only
  // three come back.
  EXPECT_EQ(cake_list_count(back), 3) << "the frameless node writes no chunk";
  EXPECT_EQ(back->frame->rle, nullptr);
  EXPECT_EQ(back->frame->poly, nullptr);
  // Indices skip the frameless node 2: the loaded frames 0, 1 and 2 correspond to the source
  // frames 0, 1 and 3.
  const CAKE_NODE* want[] = {cake_list_at(list, 0), cake_list_at(list, 1), cake_list_at(list, 3)};
  for (int i = 0; i < 3; ++i) {
    const CAKE_FRAME* a = cake_list_at(back, i)->frame;
    const CAKE_FRAME* b = want[i]->frame;
    // The first 20 bytes of a frame are its five 32-bit scalars. The rle and poly pointers after
    // them are compared by content instead.
    EXPECT_EQ(std::memcmp(a, b, 20), 0) << i;
    EXPECT_TRUE(same_image(a->rle, b->rle)) << i;
    EXPECT_TRUE(same_poly(a->poly, b->poly)) << i;
  }
  // Counting from the file reads the OFFS count, so the frameless slot is included: 4, against the
  // 3 nodes of the loaded list.
  EXPECT_EQ(cake_count_frames_file("anim/walk.cak"), 4);
  cake_free_frame_list(&back);
}

TEST_F(Cake, HeadOnlyListIsTheGoldenFile) {
  list = cake_new_frame_node();
  const Bytes file = save("head.cak");
  // Four 12-byte chunks: each header is a tag and a payload size of 4. The OFFS payload is a count
  // of 0, and the END payload is four zero bytes.
  const Bytes golden = {'C', 'A', 'K', 0x1A, 4, 0, 0, 0, 0, 0, 1, 0,  //
                        'C', 'O', 'M', 'N', 4, 0, 0, 0, 0, 0, 0, 0,   //
                        'O', 'F', 'F', 'S', 4, 0, 0, 0, 0, 0, 0, 0,   //
                        'E', 'N', 'D', ' ', 4, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(file, golden);
  CAKE_NODE* back = nullptr;
  ASSERT_EQ(cake_load_frames_pak("head.cak", &back), 0);
  ASSERT_NE(back, nullptr);
  // A file with no frames loads as the head node alone.
  EXPECT_EQ(back->next, nullptr);
  cake_free_frame_list(&back);
}

TEST_F(Cake, CommonPartsStayOnTheHead) {
  build(true);
  const Bytes file = save("common.cak");
  const std::vector<Chunk> c = chunks(file);
  // Common parts are written straight after COMN, image first and then polygon, and the OFFS chunk
  // moves down to follow them.
  EXPECT_EQ(c[2].tag, CAKE_TAG_RLE);
  EXPECT_EQ(c[3].tag, CAKE_TAG_POLY);
  EXPECT_EQ(c[4].tag, CAKE_TAG_OFFS);
  CAKE_NODE* back = nullptr;
  ASSERT_EQ(cake_load_frames_pak("common.cak", &back), 0);
  EXPECT_TRUE(same_image(back->frame->rle, list->frame->rle));
  EXPECT_TRUE(same_poly(back->frame->poly, list->frame->poly));
  cake_free_frame_list(&back);
}

TEST_F(Cake, OtherChunksThroughTheWriterAndReader) {
  Bitmap bmp = gfxt::make_bitmap(3, 2, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bmp->rows[y][x] = pixel_ops.from_555(static_cast<uint16_t>(0x1234 + 977 * (x + 3 * y)));
  // The unchanged copy lets the test show that the BMP write leaves the caller's bitmap as it was.
  const Bitmap bmp_before = gfxt::copy_of(bmp.get());
  BITMAP8* img = bitmap8_create(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) img->rows[y][x] = static_cast<uint8_t>(y * 5 + x + 1);
  uint16_t pal[256];
  // Masking with 0x7FFF keeps every palette entry a valid 555 value, so the written palette can be
  // compared byte for byte.
  for (int i = 0; i < 256; ++i) pal[i] = pixel_ops.from_555(static_cast<uint16_t>(i * 97 & 0x7FFF));
  uint8_t info[80];
  for (int i = 0; i < 80; ++i) info[i] = static_cast<uint8_t>(i * 3);
  {
    // The writer handle lives only inside this block, so the file is closed before dir.read looks
    // at it.
    auto f = plat::get().files().open("parts.cak", "wb");
    ASSERT_EQ(cake_write_chunk(f.get(), CAKE_TAG_INFO, info), 0);
    ASSERT_EQ(cake_write_chunk(f.get(), CAKE_TAG_BMP, bmp.get()), 0);
    ASSERT_EQ(cake_write_chunk(f.get(), CAKE_TAG_IMG, img), 0);
    ASSERT_EQ(cake_write_chunk(f.get(), CAKE_TAG_ALF, img), 0);
    ASSERT_EQ(cake_write_chunk(f.get(), CAKE_TAG_PAL, pal), 0);
    // A null object is still written as a chunk, with a payload size of 0.
    ASSERT_EQ(cake_write_chunk(f.get(), CAKE_TAG_RLE, nullptr), 0);
  }
  EXPECT_EQ(gfxt::difference(bmp.get(), bmp_before.get()), "");
  const std::string s = dir.read("parts.cak");
  const Bytes file(s.begin(), s.end());
  const std::vector<Chunk> c = chunks(file);
  ASSERT_EQ(c.size(), 6u);
  // A 3-pixel row takes 6 bytes but is stored at the bitmap's pitch of 8, so 12 + 8 * 2 = 28.
  EXPECT_EQ(c[1].size, 12u + 8 * 2) << "BMP rows at the bitmap's pitch";
  // An 8-bit image stores exactly width * height bytes after an 8-byte header: 5 * 3 = 15.
  EXPECT_EQ(c[2].size, 8u + 15) << "IMG rows unpadded";
  // The palette is 256 entries of 2 bytes.
  EXPECT_EQ(c[4].size, 512u);
  EXPECT_EQ(c[5].size, 0u);
  // The first pixel sits after the chunk header and the 12-byte BMP header.
  plat::ByteReader r(file.data() + c[1].at + 8 + 12, 2);
  EXPECT_EQ(r.u16(), pixel_ops.to_555(bmp->rows[0][0])) << "555 in the file";

  auto f = plat::get().files().open("parts.cak", "rb");
  uint32_t tag = 0;
  void* obj = nullptr;
  // cake_read_file returns the bytes it consumed, header included: 8 + 80 = 88 for the INFO chunk.
  EXPECT_EQ(cake_read_file(f.get(), &tag, &obj), 88);
  EXPECT_EQ(std::memcmp(obj, info, 80), 0);
  // Each object is handed back through cake_free_chunk with its tag, so the tag decides how it is
  // released.
  cake_free_chunk(tag, obj);
  EXPECT_GT(cake_read_file(f.get(), &tag, &obj), 0);
  ASSERT_EQ(tag, CAKE_TAG_BMP);
  EXPECT_EQ(gfxt::difference(static_cast<BITMAP16*>(obj), bmp.get()), "");
  cake_free_chunk(tag, obj);
  // IMG and ALF chunks both come back as BITMAP8 objects, compared row by row because their pitch
  // may differ.
  for (uint32_t want : {CAKE_TAG_IMG, CAKE_TAG_ALF}) {
    EXPECT_GT(cake_read_file(f.get(), &tag, &obj), 0);
    ASSERT_EQ(tag, want);
    const auto* b = static_cast<BITMAP8*>(obj);
    ASSERT_EQ(b->width, 5u);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(b->rows[y], img->rows[y], 5), 0);
    cake_free_chunk(tag, obj);
  }
  EXPECT_GT(cake_read_file(f.get(), &tag, &obj), 0);
  EXPECT_EQ(std::memcmp(obj, pal, 512), 0);
  cake_free_chunk(tag, obj);
  // A size-0 chunk still consumes its 8-byte header and yields no object.
  EXPECT_EQ(cake_read_file(f.get(), &tag, &obj), 8);
  EXPECT_EQ(obj, nullptr) << "size 0: no object";
  EXPECT_EQ(cake_read_file(f.get(), &tag, &obj), -1) << "end of file";
  bitmap8_free(&img);
}

TEST_F(Cake, ReadFrameTakesOrDropsTheCommonParts) {
  build(true);
  const Bytes file = save("one.cak");
  CAKE_FRAME* f = nullptr;
  // Index 0 is the first frame node after the head. It has its own image and polygon, so the
  // common image is not kept.
  ASSERT_EQ(cake_read_frame("one.cak", 0, &f), 0);
  EXPECT_TRUE(same_image(f->rle, list->next->frame->rle)) << "its own image; the common one freed";
  EXPECT_TRUE(same_poly(f->poly, list->next->frame->poly));
  EXPECT_EQ(f->word5, 0xDEADBEEF);
  cake_free_frame(&f);
  // Index 3 is the polygon-only frame. It receives the head's common image, and its polygon and
  // anchor_x are its own.
  ASSERT_EQ(cake_read_frame("one.cak", 3, &f), 0);
  EXPECT_TRUE(same_image(f->rle, list->frame->rle)) << "no image of its own: the common one";
  EXPECT_TRUE(same_poly(f->poly, cake_list_at(list, 3)->frame->poly));
  EXPECT_EQ(f->anchor_x, -3);
  cake_free_frame(&f);

  struct Case {
    int32_t index;
    const char* text;
  };
  // Index 4 is past the four OFFS entries, and index 2 is the frameless slot whose position is 0.
  // Index -1 fails without a checked message.
  for (const Case& c : {Case{4, "frame out range from file one.cak"}, Case{2, "can't find frame 2 data of file one.cak"},
                        Case{-1, ""}}) {
    clearLog();
    EXPECT_EQ(cake_read_frame("one.cak", c.index, &f), -1) << c.index;
    EXPECT_EQ(f, nullptr);
    // An empty text means only the return value and the cleared output are checked.
    if (*c.text) {
      EXPECT_NE(log().find(c.text), std::string::npos) << log();
    }
  }
  // A position into the middle of a chunk, and one past the end of the file.
  const std::vector<Chunk> chunk = chunks(file);
  // In the file with common parts, chunk 4 is OFFS and chunk 5 is the first FRAM. The first bad
  // position lands four bytes into that chunk; the second lands 100 bytes past the end of the
  // file.
  for (uint32_t moved : {chunk[5].at + 4, static_cast<uint32_t>(file.size() + 100)}) {
    Bytes bad = file;
    // At offset at + 8 the OFFS payload holds the count, so at + 12 is the position of frame 0.
    std::memcpy(bad.data() + chunk[4].at + 12, &moved, 4);
    put("moved.cak", bad);
    clearLog();
    EXPECT_EQ(cake_read_frame("moved.cak", 0, &f), -1);
    EXPECT_NE(log().find("can't find frame 0 data of file moved.cak"), std::string::npos) << log();
  }
  // No "OFFS" within three chunks after "COMN".
  {
    plat::ByteWriter w;
    // Three BLANK chunks between COMN and OFFS put OFFS fourth after COMN, one beyond the three
    // chunks the reader looks at. Each chunk carries a 4-byte payload.
    for (uint32_t t : {CAKE_TAG_HEAD, CAKE_TAG_COMN, CAKE_TAG_BLANK, CAKE_TAG_BLANK, CAKE_TAG_BLANK, CAKE_TAG_OFFS}) {
      w.u32(t);
      w.u32(4);
      w.u32(t == CAKE_TAG_OFFS ? 0 : 1);
    }
    put("nooffs.cak", w.take());
    clearLog();
    EXPECT_EQ(cake_read_frame("nooffs.cak", 0, &f), -1);
    EXPECT_NE(log().find("can't find offset cake from the file nooffs.cak"), std::string::npos) << log();
    // When no offsets are found, the frame count is 0, the same result as for a missing file.
    EXPECT_EQ(cake_count_frames_file("nooffs.cak"), 0);
  }
  clearLog();
  EXPECT_EQ(cake_read_frame("absent.cak", 0, &f), -1);
  EXPECT_NE(log().find("file absent.cak open error"), std::string::npos);
  EXPECT_EQ(cake_count_frames_file("absent.cak"), 0);
  // The out pointer starts non-null, so the check that follows shows that a failed load clears it.
  CAKE_NODE* none = reinterpret_cast<CAKE_NODE*>(&f);
  // A missing file gives -2 from the list loader, where cake_read_frame reports -1.
  EXPECT_EQ(cake_load_frames_pak("absent.cak", &none), -2);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Cake, PakTwinReadsTheSameList) {
  build(true);
  const Bytes file = save("disk.cak");
  std::vector<uint8_t> archive;
  std::string error;
  // The archive holds the same bytes under a backslash name that does not exist on disk, so
  // loading by that name has to go through the PAK.
  ASSERT_TRUE(mkpak::build({{"cursor\\packed.cak", file}}, false, archive, error)) << error;
  put("data.pak", archive);
  ASSERT_NE(pak_open_archive("data.pak"), nullptr);
  CAKE_NODE* a = nullptr;
  CAKE_NODE* b = nullptr;
  ASSERT_EQ(cake_load_frames_pak("cursor\\packed.cak", &a), 0);
  ASSERT_EQ(cake_load_frames_pak("disk.cak", &b), 0);
  EXPECT_EQ(cake_list_count(a), 3);
  // The walk covers both lists together, head included. It ends only when both run out, and the
  // ASSERT inside fails if one list is shorter.
  for (const CAKE_NODE *x = a, *y = b; x || y; x = x->next, y = y->next) {
    ASSERT_TRUE(x && y);
    EXPECT_EQ(std::memcmp(x->frame, y->frame, 20), 0);
    EXPECT_TRUE(same_image(x->frame->rle, y->frame->rle));
    EXPECT_TRUE(same_poly(x->frame->poly, y->frame->poly));
  }
  CAKE_FRAME* f = nullptr;
  // Reading a single frame through the archive also works. Frame 1 is the one built with offset_x
  // 5.
  ASSERT_EQ(cake_read_frame("cursor\\packed.cak", 1, &f), 0);
  EXPECT_EQ(f->offset_x, 5);
  cake_free_frame(&f);
  cake_free_frame_list(&a);
  cake_free_frame_list(&b);
}

TEST_F(Cake, DamagedFilesEndSafely) {
  build(false);
  const Bytes file = save("good.cak");
  const std::vector<Chunk> c = chunks(file);
  struct Case {
    const char* what;
    Bytes bytes;
    int frames;
    const char* text;
  };
  // The copy runs up to the first FRAM. The inserted chunk has a 6-byte payload that begins with
  // the bytes of a FRAM tag, so the reader must step by the stated size and not scan for tags.
  Bytes unknown(file.begin(), file.begin() + c[3].at);
  for (uint8_t b : Bytes{'Z', 'Z', 'Z', 'Z', 6, 0, 0, 0, 'F', 'R', 'A', 'M', 9, 9}) unknown.push_back(b);
  unknown.insert(unknown.end(), file.begin() + c[3].at, file.end());
  // Dropping the last 12 bytes removes exactly the END chunk (8 + 4). Chunk 7 is the second
  // frame's RLE, so cutting 30 bytes into it ends the stream inside that image.
  const Case cases[] = {
      {"cut before END", Bytes(file.begin(), file.end() - 12), 3, "cake stream ends before END"},
      {"cut inside a chunk", Bytes(file.begin(), file.begin() + c[7].at + 30), 2, "cake stream ends before END"},
      {"an unknown tag with a payload", unknown, 3, ""},
  };
  for (const Case& k : cases) {
    put("bad.cak", k.bytes);
    clearLog();
    CAKE_NODE* back = nullptr;
    EXPECT_EQ(cake_load_frames_pak("bad.cak", &back), 0) << k.what;
    EXPECT_EQ(cake_list_count(back), k.frames) << k.what;
    if (*k.text) {
      EXPECT_NE(log().find(k.text), std::string::npos) << k.what << log();
    }
    // Only the cut inside the second frame's image leaves that frame without one.
    if (k.frames >= 2) {
      // The file is shorter than file.size() - 12 only in the case cut inside the image, and only
      // there is the second frame left without an image.
      EXPECT_EQ(cake_list_at(back, 1)->frame->rle == nullptr, k.bytes.size() < file.size() - 12) << k.what;
    }
    cake_free_frame_list(&back);
  }
  // A polygon count outside 0..15 drops the chunk.
  for (int32_t count : {16, -1}) {
    // The fixture's list is changed in place and saved again, so the second pass writes the count
    // -1 over the earlier 16.
    cake_list_at(list, 0)->frame->poly->count = count;
    save("poly.cak");
    clearLog();
    CAKE_NODE* back = nullptr;
    ASSERT_EQ(cake_load_frames_pak("poly.cak", &back), 0);
    EXPECT_EQ(cake_list_at(back, 0)->frame->poly, nullptr);
    // Only the polygon chunk is dropped; the frame keeps the image read before it.
    EXPECT_NE(cake_list_at(back, 0)->frame->rle, nullptr);
    EXPECT_NE(log().find("poly chunk with " + std::to_string(count) + " points dropped"), std::string::npos) << log();
    cake_free_frame_list(&back);
  }
  // "BMP " rows at a stored pitch against the bitmap's own (8 bytes for 3 pixels): a pitch of at
  // least the row's 6 bytes is read, what fits kept; a shorter one (0 included) drops the chunk,
  // which is still stepped over whole; so does a pitch beyond the payload, even with no rows. A
  // bitmap of no width is kept with its empty rows, whatever its pitch.
  struct PitchCase {
    uint32_t width, pitch, height;
    const char* refusal;  // null: kept
  };
  // The third-to-last case stores no rows (height 0, so stored is 0) but claims a pitch far beyond
  // the 12-byte payload. The zero-width cases store pitch * 2 bytes that no pixel reads.
  const PitchCase pitches[] = {{3, 12, 2, nullptr},
                               {3, 6, 2, nullptr},
                               {3, 4, 2, "bmp chunk pitch 4 below its row of 6 bytes"},
                               {3, 0, 2, "bmp chunk pitch 0 below its row of 6 bytes"},
                               {3, 0x40000000, 0, "bmp chunk size error"},
                               {0, 0, 2, nullptr},
                               {0, 4, 2, nullptr}};
  for (const PitchCase& k : pitches) {
    SCOPED_TRACE(std::to_string(k.width) + " " + std::to_string(k.pitch));
    // stored is the number of row bytes written. The payload size below is the 12-byte header plus
    // that.
    const uint32_t stored = k.pitch * k.height;
    plat::ByteWriter w;
    w.u32(CAKE_TAG_BMP);
    w.u32(12 + stored);
    w.u32(k.width);
    w.u32(k.height);
    w.u32(k.pitch);
    // Each 16-bit word carries 0x100 plus its index, so a wrongly strided read shows up as a wrong
    // value.
    for (uint32_t i = 0; i < stored / 2; ++i) w.u16(static_cast<uint16_t>(0x100 + i));
    put("pitch.cak", w.take());
    auto f = plat::get().files().open("pitch.cak", "rb");
    uint32_t tag = 0;
    void* obj = nullptr;
    clearLog();
    // The return value is the whole chunk even when the bitmap is refused, so the next read starts
    // at the following chunk.
    EXPECT_EQ(cake_read_file(f.get(), &tag, &obj), 8 + 12 + stored);
    EXPECT_EQ(tag, CAKE_TAG_BMP);
    const auto* bm = static_cast<BITMAP16*>(obj);
    if (k.refusal) {
      EXPECT_EQ(bm, nullptr);
      EXPECT_NE(log().find(k.refusal), std::string::npos) << log();
      // cake_free_chunk is given the null object as well, with the BMP tag.
      cake_free_chunk(tag, obj);
      continue;
    }
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->width, k.width);
    EXPECT_EQ(bm->height, k.height);
    for (uint32_t y = 0; y < k.height; ++y)
      for (uint32_t x = 0; x < k.width; ++x) {
        // Rows start every pitch bytes, which is pitch / 2 words. With pitch 12, pixel (0, 1)
        // reads word 6 and expects 0x106; the word at 6 bytes that a pitch of 6 would use is
        // skipped.
        const uint32_t word = y * k.pitch / 2 + x;
        EXPECT_EQ(bm->rows[y][x], pixel_ops.from_555(static_cast<uint16_t>(0x100 + word))) << x << "," << y;
      }
    cake_free_chunk(tag, obj);
  }
}

TEST_F(Cake, ListWalks) {
  for (int frames : {1, 2, 5}) {
    list = cake_new_frame_node();
    CAKE_NODE* last = list;
    for (int i = 0; i < frames; ++i) last = append(last);
    CAKE_NODE* first = list->next;
    EXPECT_EQ(cake_list_count(list), frames);
    // Step code 1 gives the first frame and code 2 the last. A null current node is accepted.
    EXPECT_EQ(cake_list_step(list, nullptr, 1), first);
    EXPECT_EQ(cake_list_step(list, first, 2), last);
    // Code 3 steps back and code 4 steps forward; neither goes past either end of the list.
    EXPECT_EQ(cake_list_step(list, first, 3), first) << "previous of the first is the first";
    // Stepping back from the head node also gives the first frame.
    EXPECT_EQ(cake_list_step(list, list, 3), first);
    EXPECT_EQ(cake_list_step(list, last, 4), last) << "next of the last is the last";
    EXPECT_EQ(cake_list_step(list, first, 4), frames > 1 ? first->next : first);
    EXPECT_EQ(cake_list_step(list, last, 3), frames > 1 ? last->prev : first);
    // The code 7 leaves the current node as it is.
    EXPECT_EQ(cake_list_step(list, last, 7), last);
    EXPECT_EQ(cake_list_at(list, frames - 1), last);
    EXPECT_EQ(cake_list_at(list, frames), nullptr);
    EXPECT_EQ(cake_list_index_of(last, list), frames - 1);
    CAKE_NODE stranger{};
    // A node not in the list gives an index equal to the frame count, one past the last valid
    // index.
    EXPECT_EQ(cake_list_index_of(&stranger, list), frames);
    EXPECT_EQ(cake_list_index_of(nullptr, list), 0);
    cake_free_frame_list(&list);
    // cake_free_frame_list nulls the caller's pointer, so TearDown meets an empty list.
    EXPECT_EQ(list, nullptr);
  }
  EXPECT_EQ(cake_list_count(nullptr), 0);
}

TEST_F(Cake, CloneIsDeepAndExtentCoversTheFrames) {
  build(false);
  CAKE_FRAME* copy = cake_clone_frame(list->next->frame);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->rle, list->next->frame->rle);
  EXPECT_NE(copy->poly, list->next->frame->poly);
  EXPECT_TRUE(same_image(copy->rle, list->next->frame->rle));
  cake_free_frame(&copy);
  Bitmap t = gfxt::make_bitmap(40, 30, 0);
  // The frame's first two fields offset the drawing: (2 + 1, 3 - 2) = (3, 1) is where rle_draw
  // must put the image. Drawing the source after freeing its clone shows the clone shared nothing
  // with it.
  cake_draw_frame(2, 3, 0, list->next->frame, t.get());  // the source stays drawable
  Bitmap want = gfxt::make_bitmap(40, 30, 0);
  rle_draw(3, 1, list->next->frame->rle, want.get());
  EXPECT_EQ(gfxt::difference(t.get(), want.get()), "");
  EXPECT_EQ(cake_clone_frame(nullptr), nullptr);

  // The 9s are overwritten, so every output is shown to be set.
  int32_t l = 9, tp = 9, r = 9, b = 9;
  ASSERT_EQ(cake_frames_extent(list, &l, &tp, &r, &b), 0);
  // Frames with images: anchors (30, 40) size 20 x 12, and (0, 0) size 9 x 9.
  EXPECT_EQ((std::vector<int32_t>{l, tp, r, b}), (std::vector<int32_t>{-30, -40, 9, 9}));
  CAKE_NODE* bare = cake_new_frame_node();
  ASSERT_EQ(cake_frames_extent(bare, &l, &tp, &r, &b), 0);
  // A head with no frames gives an all-zero extent and still returns 0.
  EXPECT_EQ((std::vector<int32_t>{l, tp, r, b}), (std::vector<int32_t>{0, 0, 0, 0}));
  cake_free_frame_list(&bare);
  EXPECT_EQ(cake_frames_extent(nullptr, &l, &tp, &r, &b), -1);
}

// Real frames in the software cursor: drawn inside its save-under block, stepped on the
// cursor's tick counter, and taken out again without a trace.
TEST_F(Cake, CursorDrawsRealFrames) {
  list = cake_new_frame_node();
  CAKE_NODE* last = list;
  for (int i = 0; i < 3; ++i) {
    last = append(last);
    // Seed 40 + i makes each frame a different image. Widths of 70 force the draw to be cut at the
    // block's 64 columns.
    last->frame->rle = image(40 + static_cast<uint32_t>(i), 70, 20 + i);  // wider than the 64-pixel block
  }
  save("cursor.cak");
  // The draw hook is cleared before input_cursor_init, and each check below compares against
  // rle_draw_to_pixels.
  input_state().cursor.rle_draw = nullptr;
  ASSERT_EQ(input_cursor_init(), 0);
  INPUT_MOUSE& m = input_state().mouse;
  m.current_slot = 0;
  // The hot spot (2, 1) of slot 0 shifts each drawn frame up and to the left of the cursor
  // position.
  m.hot_x[0] = 2;
  m.hot_y[0] = 1;
  ASSERT_EQ(input_load_cursor_frames(0, "cursor.cak"), 0);
  Bitmap target(bitmap16_create(120, 90));
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) target->rows[y][x] = static_cast<uint16_t>(y * 257 + x * 3);
  const Bitmap before = gfxt::copy_of(target.get());
  // With counter 11 at 0 the cursor stays on its first frame through all five draws, so every
  // expected picture uses list->next.
  timer_ticks[11] = 0;
  // The positions cover the middle, both far corners and positions past the left and top edges.
  for (auto [x, y] : {std::pair{30, 30}, std::pair{0, 0}, std::pair{119, 89}, std::pair{-20, 50}, std::pair{100, -5}}) {
    cursor_draw_into(x, y, target->rows[0], static_cast<int32_t>(target->pitch), 120, 90);
    // What the frame draws, kept to the 64 x 64 block at the clamped corner.
    Bitmap want = gfxt::copy_of(before.get());
    // Example: at (119, 89) the frame's corner is (117, 88), and the block holds min(70, 3, 64) =
    // 3 columns by min(20, 2, 64) = 2 rows. At (-20, 50) the corner is (-22, 49), clamped to
    // column 0, and 64 columns are drawn with the frame shifted 22 pixels left.
    const int px = x - 2, py = y - 1;
    const int left = std::clamp(px, 0, 120), top = std::clamp(py, 0, 90);
    const int w = std::min({70, 120 - left, 64}), h = std::min({20, 90 - top, 64});
    // The frame is drawn relative to the block's corner and clipped to w x h, the same cut the
    // cursor applies.
    if (w > 0 && h > 0)
      rle_draw_to_pixels(px - left, py - top, list->next->frame->rle, want->rows[top] + left,
                         static_cast<int32_t>(want->pitch), w, h);
    EXPECT_EQ(gfxt::difference(target.get(), want.get()), "") << x << "," << y;
    // Restoring the save-under must leave no pixel of the frame, wherever it was cut.
    input_cursor_restore(target.get());
    EXPECT_EQ(gfxt::difference(target.get(), before.get()), "") << "restore at " << x << "," << y;
  }
  EXPECT_EQ(input_state().cursor.current[0], input_state().cursor.lists[0]->next);
  // Setting counter 11 to 5 before one more draw moves the current frame from the first to the
  // second.
  timer_ticks[11] = 5;
  cursor_draw_into(10, 10, target->rows[0], static_cast<int32_t>(target->pitch), 120, 90);
  input_cursor_restore(target.get());
  EXPECT_EQ(input_state().cursor.current[0], input_state().cursor.lists[0]->next->next) << "stepped on counter 11";

  // Frames can also be copied into a slot from a list in memory; slot 1 gets all three.
  ASSERT_EQ(input_copy_cursor_frames(1, list, 3), 0);
  EXPECT_EQ(cake_list_count(input_state().cursor.lists[1]), 3);
  EXPECT_TRUE(same_image(cake_list_at(input_state().cursor.lists[1], 2)->frame->rle, cake_list_at(list, 2)->frame->rle));
  // This releases the cursor lists. The fixture's own list is still freed in TearDown.
  input_cursor_free();
}

}  // namespace
