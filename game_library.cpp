// Anchors the game library so that it links while its folders are still filling up.
namespace lantern {
int GameLibraryVersion() { return 1; }
}  // namespace lantern
