// The object type of kavo::Json: members in their insertion order, found through a hash index once an
// object is wide, so a look-up or insert does not walk every member before it.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavo {

// The interface of nlohmann's ordered_map (what basic_json asks of its object type), over a vector of the
// members and, from indexedFrom members on, an index from key to offset. Every change goes through the
// members here, so the index never falls out of step; a narrow object is walked, as walking it is cheaper.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class OrderedIndexMap : private std::vector<std::pair<const Key, T>, Allocator> {
    using Container = std::vector<std::pair<const Key, T>, Allocator>;

    template <class KeyType>
    static constexpr bool isKey = std::is_convertible_v<const KeyType&, std::string_view>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = typename Container::value_type;
    using size_type = typename Container::size_type;
    using difference_type = typename Container::difference_type;
    using allocator_type = Allocator;
    using reference = typename Container::reference;
    using const_reference = typename Container::const_reference;
    using pointer = typename Container::pointer;
    using const_pointer = typename Container::const_pointer;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using reverse_iterator = typename Container::reverse_iterator;
    using const_reverse_iterator = typename Container::const_reverse_iterator;
    using key_compare = std::equal_to<>;

    // From this many members on, look-ups go through the index.
    static constexpr size_type indexedFrom = 16;

    OrderedIndexMap() noexcept(noexcept(Container())) = default;
    explicit OrderedIndexMap(const Allocator& alloc) : Container(alloc) {}
    // A repeated key keeps its first member, as with insert.
    template <class It>
    OrderedIndexMap(It first, It last, const Allocator& alloc = Allocator()) : Container(alloc)
    {
        insert(first, last);
    }
    OrderedIndexMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : OrderedIndexMap(init.begin(), init.end(), alloc)
    {
    }

    using Container::begin;
    using Container::capacity; // nlohmann recognises a vector-backed object type by it
    using Container::cbegin;
    using Container::cend;
    using Container::crbegin;
    using Container::crend;
    using Container::empty;
    using Container::end;
    using Container::get_allocator;
    using Container::max_size;
    using Container::rbegin;
    using Container::rend;
    using Container::reserve;
    using Container::size;

    void clear() noexcept
    {
        Container::clear();
        index_.clear();
    }

    template <class KeyType, std::enable_if_t<isKey<KeyType>, int> = 0>
    std::pair<iterator, bool> emplace(KeyType&& key, T&& value)
    {
        if (const iterator found = find(key); found != end()) return {found, false};
        Container::emplace_back(std::forward<KeyType>(key), std::move(value));
        indexLast();
        return {std::prev(end()), true};
    }

    std::pair<iterator, bool> insert(value_type&& member) { return emplace(member.first, std::move(member.second)); }
    std::pair<iterator, bool> insert(const value_type& member)
    {
        if (const iterator found = find(member.first); found != end()) return {found, false};
        Container::push_back(member);
        indexLast();
        return {std::prev(end()), true};
    }
    template <class InputIt,
              std::enable_if_t<std::is_convertible_v<typename std::iterator_traits<InputIt>::iterator_category,
                                                     std::input_iterator_tag>,
                               int> = 0>
    void insert(InputIt first, InputIt last)
    {
        for (; first != last; ++first) insert(*first);
    }

    template <class KeyType, std::enable_if_t<isKey<KeyType>, int> = 0>
    T& operator[](KeyType&& key)
    {
        return emplace(std::forward<KeyType>(key), T{}).first->second;
    }
    template <class KeyType, std::enable_if_t<isKey<KeyType>, int> = 0>
    const T& operator[](KeyType&& key) const
    {
        return at(key);
    }

    template <class KeyType, std::enable_if_t<isKey<KeyType>, int> = 0>
    T& at(const KeyType& key)
    {
        const iterator found = find(key);
        if (found == end()) throw std::out_of_range("key not found");
        return found->second;
    }
    template <class KeyType, std::enable_if_t<isKey<KeyType>, int> = 0>
    const T& at(const KeyType& key) const
    {
        const const_iterator found = find(key);
        if (found == end()) throw std::out_of_range("key not found");
        return found->second;
    }

    template <class KeyType, std::enable_if_t<isKey<KeyType>, int> = 0>
    iterator find(const KeyType& key)
    {
        return begin() + offsetOf(key);
    }
    template <class KeyType, std::enable_if_t<isKey<KeyType>, int> = 0>
    const_iterator find(const KeyType& key) const
    {
        return begin() + offsetOf(key);
    }
    template <class KeyType, std::enable_if_t<isKey<KeyType>, int> = 0>
    size_type count(const KeyType& key) const
    {
        return offsetOf(key) == size() ? 0 : 1;
    }

    template <class KeyType, std::enable_if_t<isKey<KeyType>, int> = 0>
    size_type erase(const KeyType& key)
    {
        const iterator found = find(key);
        if (found == end()) return 0;
        erase(found);
        return 1;
    }
    iterator erase(const_iterator pos) { return erase(pos, std::next(pos)); }
    // The members after the range move down; keys are const, so each is built again in place.
    iterator erase(const_iterator first, const_iterator last)
    {
        const difference_type from = first - cbegin();
        const difference_type removed = last - first;
        if (removed == 0) return begin() + from;
        for (auto it = begin() + from; it + removed != end(); ++it) {
            it->~value_type();
            new (&*it) value_type(std::move(*(it + removed)));
        }
        Container::resize(size() - static_cast<size_type>(removed));
        reindex();
        return begin() + from;
    }

    friend bool operator==(const OrderedIndexMap& a, const OrderedIndexMap& b) { return a.members() == b.members(); }
    friend auto operator<=>(const OrderedIndexMap& a, const OrderedIndexMap& b)
    {
        return a.members() <=> b.members();
    }

private:
    const Container& members() const { return *this; }

    // The offset of the member of this key, or size() for none.
    template <class KeyType>
    size_type offsetOf(const KeyType& key) const
    {
        const std::string_view wanted(key);
        if (size() >= indexedFrom) {
            const auto found = index_.find(wanted);
            return found == index_.end() ? size() : found->second;
        }
        for (size_type i = 0; i < size(); ++i)
            if (std::string_view(Container::operator[](i).first) == wanted) return i;
        return size();
    }

    void indexLast()
    {
        if (size() == indexedFrom)
            reindex();
        else if (size() > indexedFrom)
            index_.emplace(Container::back().first, size() - 1);
    }

    void reindex()
    {
        index_.clear();
        if (size() < indexedFrom) return;
        for (size_type i = 0; i < size(); ++i) index_.emplace(Container::operator[](i).first, i);
    }

    std::unordered_map<Key, size_type, KeyHash, std::equal_to<>> index_;
};

} // namespace kavo
