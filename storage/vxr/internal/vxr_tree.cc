/*
 * Keeps variable-length records ordered by key in a tree of pages held by VxrPageStore, where each
 * inner page's records[i] is a whole copy, key and data, of the first record of children[i], and a
 * child's level is one below its parent's. A short list of recently used leaves is tried before a
 * descent from the root. Descend records the path as (page, child index) steps. Insert, Modify and
 * Erase then walk that path upward to refresh copies, free emptied pages and split pages over the
 * limits. Write hands ParentOf to the store so that a moved page's parent can be found, and Check
 * walks the whole tree reporting damage.
 */
#include "storage/vxr/internal/vxr_tree.h"

#include <algorithm>
#include <unordered_set>

#include "storage/vxr/internal/vxr_corruption.h"

namespace zelvo {
namespace {

bool Below(const VxrRecord& r, std::string_view key) { return CompareVxrKeys(r.key, key) < 0; }
bool Above(std::string_view key, const VxrRecord& r) { return CompareVxrKeys(key, r.key) < 0; }

// Picks the last record whose key is not above `key`, or 0 when `key` is below them all. Keys
// "b","d","f": "e" gives upper_bound at "f" (2), so child 1; "a" gives 0.
std::size_t ChildIndex(const VxrPage& page, std::string_view key) {
  const auto it = std::upper_bound(page.records.begin(), page.records.end(), key, Above);
  return it == page.records.begin() ? 0 : static_cast<std::size_t>(it - page.records.begin()) - 1;
}

VxrLookup NotFound() { return {{ErrorCode::RecordNotFound}, {}}; }
VxrLookup Failure(VxrStatus s) { return {s, {}}; }

}  // namespace

// Moves `leaf` to the front of the fixed-size list of recent leaves. When it is absent, the last
// (oldest) slot is rotated to the front and overwritten, so the oldest entry is dropped.
void VxrTree::Remember(std::uint32_t leaf) {
  auto it = std::find(recent_.begin(), recent_.end(), leaf);
  if (it == recent_.end()) --it;
  std::rotate(recent_.begin(), it, it + 1);
  recent_.front() = leaf;
}

// Answers a recent leaf only when `key` lies strictly inside its range for this seek, so the
// answer is the same as a descent's without touching any parent. For Below the key is above the
// front and not above the back, so lower_bound is neither begin nor end.
VxrPage* VxrTree::RecentLeaf(std::string_view key, Seek seek, std::uint32_t& at) {
  for (const std::uint32_t r : recent_) {
    if (r == kVxrNoPage) continue;
    VxrPage* page = store_.Peek(r);  // a use only when it answers
    if (!page || !page->IsLeaf() || page->records.empty()) continue;
    const int fromFront = CompareVxrKeys(key, page->records.front().key);
    const int toBack = CompareVxrKeys(key, page->records.back().key);
    const bool inside = seek == Seek::Below   ? fromFront > 0 && toBack <= 0
                        : seek == Seek::Above ? fromFront >= 0 && toBack < 0
                                              : fromFront >= 0 && toBack <= 0;
    if (!inside) continue;
    at = r;
    Remember(r);
    // Cached, not Peek, so that a leaf which answers counts as a use in the cache.
    return store_.Cached(r);
  }
  return nullptr;
}

// Checks that the child's level is one below the parent's and that its first record's key equals
// the parent's copy. Any other child is reported as a damaged tree shape.
VxrStatus VxrTree::LoadChild(const VxrPage& parent, std::size_t index, VxrPage*& child) {
  // The cache keeps the parent where it is while it loads the child.
  const std::string& copy = parent.records[index].key;
  if (const VxrStatus s = store_.Load(parent.children[index], child); !s.Ok()) return s;
  if (child->level + 1 != parent.level || child->records.empty() || child->records.front().key != copy) {
    return VxrStatus::Corrupt(kVxrTreeShape);
  }
  return {};
}

// Fills `path` from the root down with the page reference and the index of the child taken at each
// level. The leaf's step has index 0, and the leaf is remembered as recent.
VxrStatus VxrTree::Descend(std::string_view key, std::vector<Step>& path, VxrPage*& leaf) {
  path.clear();
  path.reserve(8);  // the depth of any usual tree: one allocation, not one per level
  std::uint32_t at = store_.Header().root;
  VxrPage* page = nullptr;
  if (const VxrStatus s = store_.Load(at, page); !s.Ok()) return s;
  while (!page->IsLeaf()) {
    const std::size_t index = ChildIndex(*page, key);
    path.push_back({at, index});
    at = page->children[index];
    if (const VxrStatus s = LoadChild(*page, index, page); !s.Ok()) return s;
  }
  path.push_back({at, 0});
  leaf = page;
  Remember(at);
  return {};
}

VxrStatus VxrTree::Insert(std::string_view key, std::string_view data) {
  if (key.size() + data.size() > kVxrMaxRecord) return VxrStatus::Corrupt(kVxrRecordTooLarge);
  VxrRecord record{std::string(key), std::string(data)};
  // An empty tree gets a single leaf as its root. The header is marked changed because the root
  // reference now lives there.
  if (store_.Header().root == kVxrNoPage) {
    VxrPage leaf;
    leaf.records.push_back(std::move(record));
    store_.Header().root = store_.Allocate(std::move(leaf));
    store_.MarkHeaderChanged();
    return {};
  }
  std::vector<Step> path;
  VxrPage* leaf = nullptr;
  // In a recent leaf the key lies above its first record, so the insertion is never at the front
  // and no parent's copy changes. lower_bound cannot be end, because the key is not above the
  // back.
  if (std::uint32_t at = 0; (leaf = RecentLeaf(key, Seek::Below, at))) {  // not its first record
    const auto it = std::lower_bound(leaf->records.begin(), leaf->records.end(), key, Below);
    // The key is already in the leaf: nothing is inserted.
    if (it->key == key) return {ErrorCode::CreatesDuplicateKey};
    leaf->records.insert(it, std::move(record));
    store_.MarkDirty(at);
    // A recent leaf comes without a path, so a split has to find the path again.
    return SplitLeafIfNeeded(*leaf, key);
  }
  if (const VxrStatus s = Descend(key, path, leaf); !s.Ok()) return s;
  const auto it = std::lower_bound(leaf->records.begin(), leaf->records.end(), key, Below);
  if (it != leaf->records.end() && it->key == key) return {ErrorCode::CreatesDuplicateKey};
  // A record inserted at the front changes the parent's copy, and possibly copies higher up.
  const bool first = it == leaf->records.begin();
  leaf->records.insert(it, std::move(record));
  store_.MarkDirty(path.back().page);
  if (first) {
    if (const VxrStatus s = CopyFirstUpwards(path, path.size() - 1); !s.Ok()) return s;
  }
  // Splits from the leaf upward. Ancestors are rechecked even without a split when copies changed,
  // since a longer copy can push them over the limits.
  return SplitPath(path, path.size() - 1, first);
}

VxrStatus VxrTree::Update(std::string_view key, std::string_view data) {
  return Modify(key, [&](std::string& stored) -> VxrStatus {
    // The size limit is checked inside the change, so a record that is too large is refused before
    // its data is replaced.
    if (key.size() + data.size() > kVxrMaxRecord) return VxrStatus::Corrupt(kVxrRecordTooLarge);
    stored.assign(data);
    return {};
  });
}

VxrStatus VxrTree::Modify(std::string_view key, const std::function<VxrStatus(std::string& data)>& change) {
  std::vector<Step> path;
  VxrPage* leaf = nullptr;
  if (store_.Header().root == kVxrNoPage) return {ErrorCode::RecordNotFound};
  if (std::uint32_t at = 0; (leaf = RecentLeaf(key, Seek::Below, at))) {  // not its first record
    const auto it = std::lower_bound(leaf->records.begin(), leaf->records.end(), key, Below);
    // The recent leaf's range holds the key's position but not the key itself.
    if (it->key != key) return {ErrorCode::RecordNotFound};
    const std::size_t before = it->data.size();
    if (const VxrStatus s = change(it->data); !s.Ok()) return s;
    store_.MarkDirty(at);
    // A record that did not grow leaves its page within the limits.
    return it->data.size() > before ? SplitLeafIfNeeded(*leaf, key) : VxrStatus{};
  }
  if (const VxrStatus s = Descend(key, path, leaf); !s.Ok()) return s;
  const auto it = std::lower_bound(leaf->records.begin(), leaf->records.end(), key, Below);
  if (it == leaf->records.end() || it->key != key) return {ErrorCode::RecordNotFound};
  if (const VxrStatus s = change(it->data); !s.Ok()) return s;
  store_.MarkDirty(path.back().page);
  // Copies hold the data too, so changing the first record's data changes its copies in every
  // ancestor where it is first.
  const bool first = it == leaf->records.begin();
  if (first) {
    if (const VxrStatus s = CopyFirstUpwards(path, path.size() - 1); !s.Ok()) return s;
  }
  return SplitPath(path, path.size() - 1, first);
}

VxrStatus VxrTree::Erase(std::string_view key) {
  std::vector<Step> path;
  VxrPage* leaf = nullptr;
  if (store_.Header().root == kVxrNoPage) return {ErrorCode::RecordNotFound};
  if (std::uint32_t at = 0; (leaf = RecentLeaf(key, Seek::Below, at))) {
    // Not its first record: the page keeps its first record and its parent's copy.
    const auto it = std::lower_bound(leaf->records.begin(), leaf->records.end(), key, Below);
    // The key is not in this recent leaf, so nothing is erased.
    if (it->key != key) return {ErrorCode::RecordNotFound};
    leaf->records.erase(it);
    store_.MarkDirty(at);
    return {};
  }
  if (const VxrStatus s = Descend(key, path, leaf); !s.Ok()) return s;
  const auto it = std::lower_bound(leaf->records.begin(), leaf->records.end(), key, Below);
  if (it == leaf->records.end() || it->key != key) return {ErrorCode::RecordNotFound};
  // The leaf's new front must replace the parent's copy.
  bool frontChanged = it == leaf->records.begin();
  leaf->records.erase(it);
  store_.MarkDirty(path.back().page);

  std::size_t depth = path.size() - 1;
  std::size_t alive = 0;  // the deepest page of the path not freed
  bool aliveSet = false;
  // Walks up from the leaf. An empty page is freed and its copy and child reference are removed
  // from its parent. Otherwise the parent's copy takes the page's new front. The climb stops at
  // the first page that is not empty and whose front is unchanged.
  for (; depth > 0; --depth) {
    VxrPage* page = nullptr;
    VxrPage* parent = nullptr;
    if (const VxrStatus s = store_.Load(path[depth].page, page); !s.Ok()) return s;
    if (const VxrStatus s = store_.Load(path[depth - 1].page, parent); !s.Ok()) return s;
    const std::size_t index = path[depth - 1].index;
    if (page->records.empty()) {
      store_.Free(path[depth].page);
      parent->records.erase(parent->records.begin() + static_cast<std::ptrdiff_t>(index));
      parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
      if (!aliveSet) {
        alive = depth;
        aliveSet = true;
      }
      // Neither this page nor anything above it changes, so the climb ends here.
      if (!frontChanged) break;
      parent->records[index] = page->records.front();
    }
    store_.MarkDirty(path[depth - 1].page);
    // The parent's own front changed only when the entry at index 0 was removed or replaced.
    frontChanged = index == 0;
  }
  VxrPage* root = nullptr;
  if (const VxrStatus s = store_.Load(path[0].page, root); !s.Ok()) return s;
  // Every child of the root was freed, so the root becomes an empty leaf under the same reference.
  if (root->records.empty() && root->level > 0) {
    root->level = 0;
    root->children.clear();
    store_.MarkDirty(path[0].page);
    return {};
  }
  // The climb reached the root with every page below it freed, so the splits start at the root.
  if (!aliveSet) alive = depth;
  // A replaced copy may be longer than the one before it.
  return SplitPath(path, alive, true);
}

// Called after a recent-leaf insert or a growing update, which had no path.
VxrStatus VxrTree::SplitLeafIfNeeded(const VxrPage& leaf, std::string_view key) {
  if (!leaf.NeedsSplit()) return {};
  // The path down to it, for the parents that take the new halves.
  std::vector<Step> path;
  VxrPage* found = nullptr;
  if (const VxrStatus s = Descend(key, path, found); !s.Ok()) return s;
  // The descent must end at the very page that was changed; any other page means the tree's shape
  // is damaged.
  if (found != &leaf) return VxrStatus::Corrupt(kVxrTreeShape);
  return SplitPath(path, path.size() - 1, false);
}

// Replaces the copy in each parent with the child's first record. It goes on upward only while the
// child sits at index 0, because only then does the parent's own first record change.
VxrStatus VxrTree::CopyFirstUpwards(const std::vector<Step>& path, std::size_t depth) {
  for (; depth > 0; --depth) {
    VxrPage* page = nullptr;
    VxrPage* parent = nullptr;
    if (const VxrStatus s = store_.Load(path[depth].page, page); !s.Ok()) return s;
    if (const VxrStatus s = store_.Load(path[depth - 1].page, parent); !s.Ok()) return s;
    parent->records[path[depth - 1].index] = page->records.front();
    store_.MarkDirty(path[depth - 1].page);
    if (path[depth - 1].index != 0) break;
  }
  return {};
}

// Visits depth, then each ancestor up to the root; `d-- > 0` lets the unsigned count reach 0.
VxrStatus VxrTree::SplitPath(const std::vector<Step>& path, std::size_t depth, bool copiesChanged) {
  for (std::size_t d = depth + 1; d-- > 0;) {
    VxrPage* page = nullptr;
    if (const VxrStatus s = store_.Load(path[d].page, page); !s.Ok()) return s;
    if (!page->NeedsSplit()) {
      // Nothing above changed unless a copy did: a page gains a record only
      // from a child that split.
      if (!copiesChanged) break;
      continue;
    }
    const std::uint32_t parent = d > 0 ? path[d - 1].page : kVxrNoPage;
    if (const VxrStatus s = SplitIfNeeded(parent, path[d].page); !s.Ok()) return s;
  }
  return {};
}

VxrStatus VxrTree::SplitIfNeeded(std::uint32_t parent, std::uint32_t at) {
  VxrPage* page = nullptr;
  if (const VxrStatus s = store_.Load(at, page); !s.Ok()) return s;
  if (!page->NeedsSplit()) return {};
  // The root splits under its own reference: its contents move to a new child page, and the root
  // becomes a page one level higher with that single child and its copy. The header's root
  // therefore never changes here.
  if (at == store_.Header().root) {
    VxrPage below = std::move(*page);
    VxrPage root;
    root.level = static_cast<std::uint8_t>(below.level + 1);
    root.records.push_back(below.records.front());
    const std::uint32_t child = store_.Allocate(std::move(below));
    root.children.push_back(child);
    *page = std::move(root);
    store_.MarkDirty(at);
    // Splits the new child while the root is its parent, then the root again, which may itself be
    // over the limits after taking the new half.
    if (const VxrStatus s = SplitIfNeeded(at, child); !s.Ok()) return s;
    return SplitIfNeeded(kVxrNoPage, at);
  }
  // A page over the limits with fewer than two records cannot be split in two.
  if (page->records.size() < 2) return VxrStatus::Corrupt(kVxrSplitTooFewRecords);
  // The left half keeps size/2 records: with 5 records, 2 stay and 3 move right.
  const auto middle = static_cast<std::ptrdiff_t>(page->records.size() / 2);
  VxrPage right;
  right.level = page->level;
  right.records.assign(std::make_move_iterator(page->records.begin() + middle),
                       std::make_move_iterator(page->records.end()));
  page->records.erase(page->records.begin() + middle, page->records.end());
  if (!page->IsLeaf()) {
    // Children move with their copies, so records[i] remains the copy of children[i].
    right.children.assign(page->children.begin() + middle, page->children.end());
    page->children.erase(page->children.begin() + middle, page->children.end());
  }
  // Taken before Allocate moves `right` away; it becomes the parent's copy of the new page.
  VxrRecord copy = right.records.front();
  store_.MarkDirty(at);
  const std::uint32_t added = store_.Allocate(std::move(right));

  VxrPage* holder = nullptr;
  if (const VxrStatus s = store_.Load(parent, holder); !s.Ok()) return s;
  const auto it = std::find(holder->children.begin(), holder->children.end(), at);
  if (it == holder->children.end()) return VxrStatus::Corrupt(kVxrTreeShape);
  // The new page goes into the parent right after `at`, keeping its children in key order.
  const auto index = it - holder->children.begin() + 1;
  holder->children.insert(holder->children.begin() + index, added);
  holder->records.insert(holder->records.begin() + index, std::move(copy));
  store_.MarkDirty(parent);
  // A half can still be over the limits when records are large. The parent is left to SplitPath,
  // which checks it next.
  if (const VxrStatus s = SplitIfNeeded(parent, at); !s.Ok()) return s;
  return SplitIfNeeded(parent, added);
}

// A damaged tree (a child reference to a page elsewhere in the tree, a
// parent's copy that lies) can lead a search to a record on the wrong side of
// its key: a walk that took it would step on the spot or back for ever.
VxrStatus VxrTree::Locate(std::string_view key, Seek seek, const VxrRecord*& record) {
  if (const VxrStatus s = LocateUnchecked(key, seek, record); !s.Ok()) return s;
  const int order = CompareVxrKeys(record->key, key);
  // The found record must lie on the right side of `key`: not below it for NotBelow, above it for
  // Above, below it for Below.
  const bool beyond = seek == Seek::NotBelow ? order >= 0 : seek == Seek::Above ? order > 0 : order < 0;
  if (!beyond) return VxrStatus::Corrupt(kVxrTreeShape);
  return {};
}

VxrStatus VxrTree::LocateUnchecked(std::string_view key, Seek seek, const VxrRecord*& record) {
  if (store_.Header().root == kVxrNoPage) return {ErrorCode::RecordNotFound};
  std::vector<Step> path;
  VxrPage* leaf = nullptr;
  // The range test in RecentLeaf guarantees each search below lands on a record inside the leaf.
  if (std::uint32_t at = 0; (leaf = RecentLeaf(key, seek, at))) {
    const auto& records = leaf->records;
    if (seek == Seek::Below) {
      record = &*std::prev(std::lower_bound(records.begin(), records.end(), key, Below));
    } else if (seek == Seek::Above) {
      record = &*std::upper_bound(records.begin(), records.end(), key, Above);
    } else {
      record = &*std::lower_bound(records.begin(), records.end(), key, Below);
    }
    return {};
  }
  if (const VxrStatus s = Descend(key, path, leaf); !s.Ok()) return s;
  const auto& records = leaf->records;
  if (seek == Seek::Below) {
    const auto it = std::lower_bound(records.begin(), records.end(), key, Below);
    if (it != records.begin()) {
      record = &*std::prev(it);
      return {};
    }
  } else {
    const auto it = seek == Seek::NotBelow ? std::lower_bound(records.begin(), records.end(), key, Below)
                                           : std::upper_bound(records.begin(), records.end(), key, Above);
    if (it != records.end()) {
      record = &*it;
      return {};
    }
  }
  // The neighbour lies in the next (or previous) subtree of the nearest
  // ancestor that has one.
  const bool forward = seek != Seek::Below;
  // Starts at the leaf's parent and climbs. The neighbour is the first or last record of the
  // nearest sibling subtree on the seek's side.
  for (std::size_t d = path.size() - 1; d-- > 0;) {
    VxrPage* page = nullptr;
    if (const VxrStatus s = store_.Load(path[d].page, page); !s.Ok()) return s;
    const std::size_t index = path[d].index;
    const bool beside = forward ? index + 1 < page->children.size() : index > 0;
    if (!beside) continue;
    VxrPage* next = nullptr;
    if (const VxrStatus s = LoadChild(*page, forward ? index + 1 : index - 1, next); !s.Ok()) return s;
    return Edge(*next, !forward, record);
  }
  return {ErrorCode::RecordNotFound};
}

// Follows the first child down (or the last child when `last`) to a leaf, and answers that leaf's
// first or last record.
VxrStatus VxrTree::Edge(VxrPage& from, bool last, const VxrRecord*& record) {
  VxrPage* page = &from;
  while (!page->IsLeaf()) {
    if (const VxrStatus s = LoadChild(*page, last ? page->children.size() - 1 : 0, page); !s.Ok()) return s;
  }
  // An empty root: LoadChild lets no other empty page by.
  if (page->records.empty()) return {ErrorCode::RecordNotFound};
  record = last ? &page->records.back() : &page->records.front();
  return {};
}

VxrLookup VxrTree::Look(std::string_view key, Seek seek) {
  const VxrRecord* record = nullptr;
  if (const VxrStatus s = Locate(key, seek, record); !s.Ok()) return Failure(s);
  return {{}, *record};
}

VxrStatus VxrTree::FindInPlace(std::string_view key, const VxrRecord*& record) {
  if (const VxrStatus s = Locate(key, Seek::NotBelow, record); !s.Ok()) return s;
  // The NotBelow search found the next record, not the key itself.
  if (record->key != key) return {ErrorCode::RecordNotFound};
  return {};
}

VxrLookup VxrTree::Find(std::string_view key) {
  const VxrRecord* record = nullptr;
  if (const VxrStatus s = FindInPlace(key, record); !s.Ok()) return Failure(s);
  return {{}, *record};
}
VxrLookup VxrTree::LowerBound(std::string_view key) { return Look(key, Seek::NotBelow); }
VxrLookup VxrTree::Next(std::string_view key) { return Look(key, Seek::Above); }
VxrLookup VxrTree::Previous(std::string_view key) { return Look(key, Seek::Below); }
VxrLookup VxrTree::First() { return Edge(false); }
VxrLookup VxrTree::Last() { return Edge(true); }

VxrLookup VxrTree::Edge(bool last) {
  if (store_.Header().root == kVxrNoPage) return NotFound();
  VxrPage* root = nullptr;
  if (const VxrStatus s = store_.Load(store_.Header().root, root); !s.Ok()) return Failure(s);
  const VxrRecord* record = nullptr;
  if (const VxrStatus s = Edge(*root, last, record); !s.Ok()) return Failure(s);
  return {{}, *record};
}

// Finds the parent of `at` by searching from the root with the page's first key, down to the level
// just above the page. The child reached there must be `at` itself, otherwise the tree's shape is
// damaged. The root answers kVxrNoPage.
VxrStatus VxrTree::ParentOf(std::uint32_t at, std::uint32_t& parent) {
  parent = kVxrNoPage;
  if (at == store_.Header().root) return {};
  VxrPage* page = nullptr;
  if (const VxrStatus s = store_.Load(at, page); !s.Ok()) return s;
  if (page->records.empty()) return VxrStatus::Corrupt(kVxrTreeShape);
  const std::string key = page->records.front().key;
  const int level = page->level;
  std::uint32_t cursor = store_.Header().root;
  VxrPage* inner = nullptr;
  if (const VxrStatus s = store_.Load(cursor, inner); !s.Ok()) return s;
  while (true) {
    // A level that does not fall on the way down means the tree's shape is damaged.
    if (inner->level <= level) return VxrStatus::Corrupt(kVxrTreeShape);
    const std::size_t index = ChildIndex(*inner, key);
    const std::uint32_t child = inner->children[index];
    if (inner->level == level + 1) {
      if (child != at) return VxrStatus::Corrupt(kVxrTreeShape);
      parent = cursor;
      return {};
    }
    cursor = child;
    if (const VxrStatus s = LoadChild(*inner, index, inner); !s.Ok()) return s;
  }
}

VxrStatus VxrTree::WritePhaseOne() {
  return store_.WritePhaseOne([this](std::uint32_t page, std::uint32_t& parent) { return ParentOf(page, parent); });
}

VxrStatus VxrTree::WritePhaseTwo() {
  const VxrStatus status = store_.WritePhaseTwo();
  // Trimmed afterwards: pointers from Load are not used past a Write anyway.
  store_.Trim();
  return status;
}

VxrStatus VxrTree::Write() {
  const VxrStatus status = store_.Write([this](std::uint32_t page, std::uint32_t& parent) {
    return ParentOf(page, parent);
  });
  store_.Trim();
  return status;
}

// `records` counts the leaf records walked. The answer is the first damage met, or Ok when there
// was none.
VxrStatus VxrTree::Check(std::size_t& records, const CheckVisitor& visitor) {
  records = 0;
  if (store_.Header().root == kVxrNoPage) return {};
  CheckWalk walk(visitor);
  // Level -1 means the root's level is not checked against a parent's.
  CheckPage(store_.Header().root, -1, nullptr, walk);
  records = walk.records;
  store_.Trim();
  return walk.first;
}

void VxrTree::CheckWalk::Unread(std::uint32_t page) {
  if (visitor.unread) visitor.unread(page);
}

void VxrTree::CheckWalk::Damage(std::uint32_t page, VxrStatus failure, std::string_view what,
                                std::string_view key) {
  // Only the first damage becomes the answer; every damage still goes to the visitor.
  if (first.Ok()) first = failure;
  if (visitor.damage) visitor.damage(page, failure, what, key);
}

void VxrTree::CheckPage(std::uint32_t at, int level, const VxrRecord* first, CheckWalk& walk) {
  const VxrStatus shape = VxrStatus::Corrupt(kVxrTreeShape);
  // A page reached twice would make a damaged file's walk endless.
  if (!walk.seen.insert(at).second) return walk.Damage(at, shape, "reached a second time from the root");
  VxrPage* page = nullptr;
  if (const VxrStatus s = store_.Load(at, page); !s.Ok()) {
    walk.Damage(at, s, "");
    return walk.Unread(at);
  }
  if (walk.visitor.page) walk.visitor.page(at);
  if (level >= 0 && page->level + 1 != level) {
    walk.Damage(at, shape,
                "level " + std::to_string(page->level) + " below a page of level " + std::to_string(level));
    // Levels that do not go down could lead the walk on without end.
    if (page->level >= level) return walk.Unread(at);
  }
  if (page->NeedsSplit()) {
    walk.Damage(at, shape,
                std::to_string(page->records.size()) + " records in " + std::to_string(page->ContentSize()) +
                    " bytes: over the limits at which a page is split");
  }
  if (page->records.empty() && at != store_.Header().root) walk.Damage(at, shape, "an empty page below the root");
  if (first && !page->records.empty() &&
      (page->records.front().key != first->key || page->records.front().data != first->data)) {
    walk.Damage(at, shape, "the parent's copy differs from the first record", first->key);
  }
  if (page->IsLeaf()) {
    for (const VxrRecord& r : page->records) {
      // `last` carries over from leaf to leaf, so ordering is checked across page boundaries too.
      if (walk.records > 0 && CompareVxrKeys(walk.last, r.key) >= 0) {
        walk.Damage(at, VxrStatus::Corrupt(kVxrPageOrder), "a record not above the one before it", r.key);
      }
      if (r.key.size() + r.data.size() > kVxrMaxRecord) {
        walk.Damage(at, VxrStatus::Corrupt(kVxrRecordTooLarge),
                    "a record of " + std::to_string(r.key.size() + r.data.size()) + " bytes, over the largest " +
                        std::to_string(kVxrMaxRecord),
                    r.key);
      }
      if (walk.visitor.record) walk.visitor.record(at, r);
      walk.last = r.key;
      ++walk.records;
    }
    // Trims the cache after each leaf, so a walk of the whole file stays within the cache limit.
    store_.Trim();
    return;
  }
  // The walk trims the cache as it goes: keep this page's entries, not the page.
  const std::vector<VxrRecord> copies = page->records;
  // Copies of the records and children, because the children's walks trim the cache and may drop
  // this page.
  const std::vector<std::uint32_t> children = page->children;
  const int here = page->level;
  for (std::size_t i = 0; i < children.size(); ++i) CheckPage(children[i], here, &copies[i], walk);
}

}  // namespace zelvo
