// placeholder until the first window lands
namespace saffrel {}
