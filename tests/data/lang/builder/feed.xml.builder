# tallyfox: type=1925 total=5 code=4 comment=2 mixed=1 blank=0
xml.instruct! # header
xml.feed "a \"b\"" do
  xml.title 'x # y'
end
