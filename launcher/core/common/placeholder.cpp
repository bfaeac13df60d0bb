namespace kesh::launcher {}
