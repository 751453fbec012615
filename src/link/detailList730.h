#pragma once

#include <memory>
#include <vector>

// Base of whatever a host keeps in the detail list.
class T730Detail {
  public:
    virtual ~T730Detail() = default;
};

// Owned detail objects of the batch being read. The link only empties it
// (when a link opens and when a batch-details read starts); hosts add to it.
class T730DetailList {
  public:
    void Clear() { FItems.clear(); }
    void Add(std::unique_ptr<T730Detail> detail) { FItems.push_back(std::move(detail)); }
    void Delete(int i);
    int Count() const { return int(FItems.size()); }
    T730Detail& Items(int i) { return *FItems.at(size_t(i)); }

  private:
    std::vector<std::unique_ptr<T730Detail>> FItems;
};
